# Template tables built from the text in data/templates: no Qt.
