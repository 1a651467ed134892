OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,Поход,0,0,2,8421376
0
55.745649463,37.604245903,1,492.126,,,
55.76,37.62,0,-777,36169.6307194, 09-Jan-99, 3:08:14
