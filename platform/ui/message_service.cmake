# Message boxes, questions, stop boxes: the one service every form goes through.
# The header is free of Qt, so core code may take a MessageService& without
# linking Qt; the implementation shows Qt boxes.
add_library(bex_messages STATIC
  message_service.cpp
)
target_link_libraries(bex_messages PUBLIC bex_base Qt6::Widgets)

bex_add_qtest(bex_messages_test SOURCES message_service_test.cpp LIBS bex_messages)
