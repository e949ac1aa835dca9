# String and number helpers, table/query/file helpers: no Qt.
