// An older copy of the unit, left in the tree.
unit Views;

interface

implementation

uses
  Obsolete;

end.
