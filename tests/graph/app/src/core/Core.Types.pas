unit Core.Types;

interface

{$I ../../inc/types.inc}

implementation

end.
