// The element nesting TinyXML 2.6's parser reaches, found by walking the text the
// way the parser does, step by step (its SkipWhiteSpace, Identify, the Parse of
// each node kind, ReadText with its character and entity steps), with a counter
// in place of its recursion. The walk must never stop or skip text where the
// parser reads on, or a crafted file could hide its depth; where the parser fails,
// the walk may go on, since that can only find more.
#include <cctype>
#include <cstring>
#include <string>

#include "parser_text.h"
#include "xmlguard/XmlGuard.h"

namespace xmlguard {
namespace {

enum class Node { kNone, kDeclaration, kComment, kCData, kUnknown, kElement };

class Walker {
public:
    Walker(const char* begin, const char* end, int limit) : m_begin(begin), m_end(end), m_limit(limit) {}

    int Run() {
        const char* p = SkipWhite(m_begin);
        while (p && *p && !m_stop) {
            const Node node = Identify(p);
            if (node == Node::kNone) break;
            p = node == Node::kElement ? Element(p) : Leaf(node, p);
            p = SkipWhite(p);
        }
        return m_overran ? -1 : m_deepest;
    }

private:
    static bool IsWhite(char c) { return std::isspace((unsigned char)c) || c == '\n' || c == '\r'; }
    static bool IsAlpha(unsigned char c) { return c < 127 ? std::isalpha(c) != 0 : true; }
    static bool IsAlphaNum(unsigned char c) { return c < 127 ? std::isalnum(c) != 0 : true; }
    static bool IsNameChar(char c) {
        return IsAlphaNum((unsigned char)c) || c == '_' || c == '-' || c == '.' || c == ':';
    }
    static int Lower(int v) { return v < 128 ? std::tolower(v) : v; }

    static bool Equal(const char* p, const char* tag, bool ignoreCase) {
        if (!p || !*p) return false;
        if (ignoreCase) {
            while (*p && *tag && Lower(*p) == Lower(*tag)) ++p, ++tag;
        } else {
            while (*p && *tag && *p == *tag) ++p, ++tag;
        }
        return *tag == 0;
    }

    // Whitespace and the three-byte marks the parser takes for byte-order marks.
    static const char* SkipWhite(const char* p) {
        if (!p || !*p) return nullptr;
        while (*p) {
            const unsigned char* u = (const unsigned char*)p;
            if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                p += 3;
                continue;
            }
            if (!IsWhite(*p)) break;
            ++p;
        }
        return p;
    }

    // One character as the parser steps over it: a UTF-8 sequence by its lead byte
    // (whatever follows, even the end of the text) or an entity.
    const char* GetChar(const char* p) {
        const unsigned char b = (unsigned char)*p;
        const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
        if (length == 1) return *p == '&' ? Entity(p) : p + 1;
        p += length;
        if (p > m_end) m_overran = true;  // the parser would read on behind the text
        return p;
    }

    // A numeric reference reaches to the next ';' whatever lies between, as long as
    // the digits right before it are valid.
    static const char* Entity(const char* p) {
        if (p[1] == '#' && p[2]) {
            const bool hex = p[2] == 'x';
            if (hex && !p[3]) return nullptr;
            const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
            if (!semicolon) return nullptr;
            for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q) {
                const bool digit = *q >= '0' && *q <= '9';
                const bool hexLetter = (*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F');
                if (!digit && !(hex && hexLetter)) return nullptr;
            }
            return semicolon + 1;
        }
        static const char* const kNamed[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        for (const char* named : kNamed)
            if (std::strncmp(named, p, std::strlen(named)) == 0) return p + std::strlen(named);
        return p + 1;
    }

    static const char* ReadName(const char* p) {
        if (!p || !*p || !(IsAlpha((unsigned char)*p) || *p == '_')) return nullptr;
        while (*p && IsNameChar(*p)) ++p;
        return p;
    }

    const char* ReadText(const char* p, const char* endTag, bool trimWhite) {
        if (!trimWhite || !TiXmlBase::IsWhiteSpaceCondensed()) {
            while (p && *p && !Equal(p, endTag, false)) p = GetChar(p);
        } else {
            p = SkipWhite(p);
            while (p && *p && !Equal(p, endTag, false)) p = IsWhite(*p) ? p + 1 : GetChar(p);
        }
        if (p && *p) p += std::strlen(endTag);
        return (p && *p) ? p : nullptr;
    }

    const char* Attribute(const char* p) {
        p = ReadName(SkipWhite(p));
        p = SkipWhite(p);
        if (!p || *p != '=') return nullptr;
        p = SkipWhite(p + 1);
        if (!p) return nullptr;
        if (*p == '\'' || *p == '"') return ReadText(p + 1, *p == '"' ? "\"" : "'", false);
        for (; *p && !IsWhite(*p) && *p != '/' && *p != '>'; ++p)
            if (*p == '\'' || *p == '"') return nullptr;
        return p;
    }

    static Node Identify(const char* p) {
        p = SkipWhite(p);
        if (!p || *p != '<') return Node::kNone;
        if (Equal(p, "<?xml", true)) return Node::kDeclaration;
        if (Equal(p, "<!--", false)) return Node::kComment;
        if (Equal(p, "<![CDATA[", false)) return Node::kCData;
        if (Equal(p, "<!", false)) return Node::kUnknown;
        if (IsAlpha((unsigned char)p[1]) || p[1] == '_') return Node::kElement;
        return Node::kUnknown;
    }

    const char* Declaration(const char* p) {
        p = SkipWhite(p);
        if (!Equal(p, "<?xml", true)) return nullptr;
        p += 5;
        while (p && *p) {
            if (*p == '>') return p + 1;
            p = SkipWhite(p);
            if (!p) break;
            if (Equal(p, "version", true) || Equal(p, "encoding", true) || Equal(p, "standalone", true)) {
                p = Attribute(p);
            } else {
                while (*p && *p != '>' && !IsWhite(*p)) ++p;
            }
        }
        return nullptr;
    }

    static const char* Comment(const char* p) {
        p = SkipWhite(p);
        if (!Equal(p, "<!--", false)) return nullptr;
        for (p += 4; *p && !Equal(p, "-->", false);) ++p;
        return *p ? p + 3 : p;
    }

    const char* CData(const char* p) {
        if (!Equal(p, "<![CDATA[", false)) return nullptr;
        for (p += 9; *p && !Equal(p, "]]>", false);) ++p;
        return ReadText(p, "]]>", false);
    }

    static const char* Unknown(const char* p) {
        p = SkipWhite(p);
        if (!p || *p != '<') return nullptr;
        for (++p; *p && *p != '>';) ++p;
        return *p == '>' ? p + 1 : p;
    }

    const char* Text(const char* p) {
        if (Equal(p, "<![CDATA[", false)) return CData(p);
        p = ReadText(p, "<", true);
        return p ? p - 1 : nullptr;  // the '<' stays for the next node
    }

    const char* Leaf(Node node, const char* p) {
        switch (node) {
            case Node::kDeclaration: return Declaration(p);
            case Node::kComment: return Comment(p);
            case Node::kCData: return CData(p);
            default: return Unknown(p);
        }
    }

    // The start tag up to its '>' (content follows) or "/>" (empty).
    const char* StartTag(const char* p, bool& empty) {
        p = SkipWhite(p);
        if (!p || *p != '<') return nullptr;
        p = ReadName(SkipWhite(p + 1));
        while (p && *p) {
            p = SkipWhite(p);
            if (!p) return nullptr;
            if (*p == '/') {
                if (p[1] != '>') return nullptr;
                empty = true;
                return p + 2;
            }
            if (*p == '>') {
                empty = false;
                return p + 1;
            }
            p = Attribute(p);
        }
        return nullptr;
    }

    // "</", the name, whitespace, '>': a matching end tag (its name is not compared;
    // a wrong one ends the parser, and the walk may read on).
    static const char* EndTag(const char* p) {
        for (p += 2; *p && IsNameChar(*p);) ++p;
        p = SkipWhite(p);
        return (p && *p == '>') ? p + 1 : nullptr;
    }

    // The content of the innermost open element up to its next child element
    // (child set) or its end tag.
    const char* Content(const char* p, bool& child) {
        const char* withWhite = p;
        p = SkipWhite(p);
        while (p && *p) {
            if (*p != '<') {
                p = Text(TiXmlBase::IsWhiteSpaceCondensed() ? p : withWhite);
            } else if (Equal(p, "</", false)) {
                child = false;
                return p;
            } else {
                const Node node = Identify(p);
                if (node == Node::kNone) return nullptr;
                if (node == Node::kElement) {
                    child = true;
                    return p;
                }
                p = Leaf(node, p);
            }
            withWhite = p;
            p = SkipWhite(p);
        }
        return nullptr;
    }

    // An element with everything inside it, the parser's recursion unrolled.
    const char* Element(const char* p) {
        int open = 0;
        for (;;) {
            bool empty = false;
            p = StartTag(p, empty);
            if (!p) return nullptr;
            if (!empty) {
                ++open;
                if (++m_depth > m_deepest) m_deepest = m_depth;
                if (m_deepest > m_limit) {
                    m_stop = true;
                    return nullptr;
                }
            } else if (open == 0) {
                return p;
            }
            for (;;) {
                bool child = false;
                p = Content(p, child);
                if (!p) return nullptr;
                if (child) break;
                p = EndTag(p);
                if (!p) return nullptr;
                --m_depth;
                if (--open == 0) return p;
            }
        }
    }

    const char* m_begin;
    const char* m_end;  // the terminating NUL
    int m_limit;
    int m_depth = 0;
    int m_deepest = 0;
    bool m_stop = false;
    bool m_overran = false;
};

}  // namespace

int NestingDepth(const char* bytes, size_t length, int limit) {
    std::string text = ParserText(bytes, length);
    const size_t n = text.size();
    text.append(8, '\0');  // room for a character step that runs past the end
    return Walker(text.data(), text.data() + n, limit).Run();
}

}  // namespace xmlguard
