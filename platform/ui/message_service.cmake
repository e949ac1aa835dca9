# Message boxes, questions, stop boxes: the one service every form goes through.
# The header is free of Qt, so core code may take a MessageService& without
# linking Qt; the implementation shows Qt boxes.
# Boxes and modal forms open over the window in front (lending.h).
bex_form_library(bex_messages SOURCES message_service.cpp lending.cpp LIBS bex_base)

bex_add_qtest(bex_messages_test SOURCES message_service_test.cpp LIBS bex_messages)
