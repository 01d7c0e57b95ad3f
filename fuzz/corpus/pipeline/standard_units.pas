program P; uses {comment} Crt, Dos, Unit1,Unit2 ; {$IFOPT R+} uses Z; {$ENDIF}
