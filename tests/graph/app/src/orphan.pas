unit Orphan;

interface

implementation

end.
