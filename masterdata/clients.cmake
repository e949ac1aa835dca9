# (empty until its forms are built)
