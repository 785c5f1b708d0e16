#pragma once

#include <string>

namespace mu {
class ParserBase;
}

namespace lumora {

// Gives parser the formula text to read, of any length. muParser's SetExpr refuses a text of
// mu::MaxLenExpression (20000) characters or more, a limit its authors chose so that they could
// debug the expressions sent to them; its reader itself has none. A shorter text goes through
// SetExpr; a longer one is handed to the reader as SetExpr would hand it. Throws what SetExpr
// throws.
void set_formula_text(mu::ParserBase& parser, const std::string& text);

}  // namespace lumora
