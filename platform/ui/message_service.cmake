# Message boxes, questions, stop boxes: the one service every form goes through.
