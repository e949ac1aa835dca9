[Drucker]
Name=
Datei=
Papier=A4
Ausrichtung=Querformat
Kopien=1
VersatzX=0
VersatzY=0
