#include "numeric/formula_expression.h"

#include <muParserBase.h>
#include <muParserTokenReader.h>

namespace lumora {

namespace {

// The parser's reader and its reset are private. The names in an explicit instantiation are
// not checked for access, so an instantiation may hand out pointers to those members: each
// grant defines the friend function reach(tag), which returns the member's pointer.
struct token_reader_tag {
    friend constexpr auto reach(token_reader_tag /*unused*/);
};
struct reset_tag {
    friend constexpr auto reach(reset_tag /*unused*/);
};

template <auto member, typename Tag>
struct grant {
    friend constexpr auto reach(Tag /*unused*/) { return member; }
};

template struct grant<&mu::ParserBase::m_pTokenReader, token_reader_tag>;
template struct grant<&mu::ParserBase::ReInit, reset_tag>;

}  // namespace

void set_formula_text(mu::ParserBase& parser, const std::string& text) {
    if (text.size() < static_cast<std::size_t>(mu::MaxLenExpression)) {
        parser.SetExpr(text);
        return;
    }
    // What SetExpr does after its checks: the reader takes the text with a blank after it, and
    // the parser drops the byte code of the previous text.
    (parser.*reach(token_reader_tag{}))->SetFormula(text + " ");
    (parser.*reach(reset_tag{}))();
}

}  // namespace lumora
