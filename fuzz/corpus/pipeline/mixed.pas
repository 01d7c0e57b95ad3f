uses A, {$IFDEF X} B, {$ENDIF} C;
(* uses D; *) { uses E; } 'uses F;' {$I inc.inc} {$I+} uses GUSES H;