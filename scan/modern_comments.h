// Where the comments and string literals of the modern reading end. "//"
// runs to the end of its line (LF or CR). "{ }" and "(* *)" end at their first closer, or,
// when comments nest (Free Pascal's own modes), at the closer of the same
// form that balances the openers of that form inside them.
#pragma once

// From just after "//": where its line ends (the CR or LF), or `end`.
const char* LineCommentEnd(const char* p, const char* end);

// From just after "{": its "}", or `end` when it is not closed. Nested,
// each "{" inside opens a level and each "}" closes one.
const char* BraceCommentEnd(const char* p, const char* end, bool nested);

// From just after "(*": its "*)", or `end` when it is not closed. Nested,
// each "(*" inside opens a level but "(*)", which closes one, as does each
// "*)".
const char* ParenCommentEnd(const char* p, const char* end, bool nested);

// From just after a string literal's opening quote: its closing quote or
// the end of its line (CR or LF), whichever comes first, or `end`.
const char* StringEnd(const char* p, const char* end);
