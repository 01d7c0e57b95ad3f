unit Net;
interface
uses ctypes, {$IFDEF WINDOWS} WinSock2; {$ELSE} BaseUnix, Sockets; {$ENDIF}
{$IFDEF FPC} uses A, {$ELSEIF X} uses B in {$IF Y}'b.pas'{$IFEND}, (*$ENDIF*) C
{$I more.inc}
const flip_y = true;
implementation uses absolute, self begin end.
