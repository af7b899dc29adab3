/*
 * Parses XML text into a small node tree and flattens one level of it into a name-to-text map.
 * XmlReader walks the text once with a single offset: Document handles the top level, Markup picks
 * the kind of node, and Element calls Markup again for its children. The first failure is recorded
 * with its offset and ends the whole parse. The constructor publishes the map and writes the
 * language preference only after Parse has succeeded.
 */
#include "shell/framework/ConfigManagerByXml.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "shell/settings/PrefstoreManager.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace vr {

namespace {

// Just enough XML for key-value tables: declaration, comments, doctype, elements, attributes, text,
// CDATA and the five predefined entities plus numeric ones.
struct XmlNode {
    enum class Type { Declaration, Comment, Element, Text };
    Type type{Type::Element};
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<XmlNode>> children;
    std::string text;

    // Joins the text of the whole subtree in document order and leaves comments and declarations
    // out: a<b>c</b>d inside an element gives "acd". Whitespace is kept as written.
    std::string InnerText() const {
        if (type == Type::Text)
            return text;
        std::string s;
        for (auto& c : children)
            if (c->type == Type::Text || c->type == Type::Element)
                s += c->InnerText();
        return s;
    }
};

// Writes one code point as one to four bytes: a lead byte with the high bits, then six bits per
// following byte. For 0x4E2D the third branch gives 0xE4, 0xB8, 0xAD. The caller must keep cp at
// or below 0x10FFFF, since the last branch has no upper check.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A recursive-descent reader for one text. Its methods start at m_i and leave it after what they
// consumed; m_i never passes the end of the text, which the compare in Starts needs. Nested
// elements use one level of call stack each.
class XmlReader {
public:
    explicit XmlReader(const std::string& s) : m_s(s) {}

    bool Document(std::vector<std::unique_ptr<XmlNode>>& top) {
        // A UTF-8 byte order mark is skipped, as it would otherwise count as text before the root.
        if (m_s.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_i = 3;
        bool sawRoot = false;
        while (true) {
            SkipSpace();
            if (m_i >= m_s.size())
                break;
            if (m_s[m_i] != '<')
                return Fail("text outside the root element");
            auto node = Markup();
            if (!node)
                return false;
            if (node->type == XmlNode::Type::Element) {
                if (sawRoot)
                    return Fail("more than one root element");
                sawRoot = true;
            }
            // Declarations and comments keep their places in the list because Parse picks its node
            // by position. Only a CDATA block can arrive here as Text, and it is dropped.
            if (node->type != XmlNode::Type::Text)
                top.push_back(std::move(node));
        }
        return sawRoot || Fail("no root element");
    }

    const std::string& reason() const { return m_reason; }

private:
    // Keeps the first reason, so the message names the innermost cause. It returns false to let
    // callers fail in one expression; those that return a node follow it with a comma and nullptr.
    bool Fail(std::string why) {
        if (m_reason.empty())
            m_reason = why + " at offset " + std::to_string(m_i);
        return false;
    }
    bool Starts(const char* t) const { return m_s.compare(m_i, std::char_traits<char>::length(t), t) == 0; }
    void SkipSpace() {
        while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
    }
    // Stops at whitespace, a delimiter or the end of the text, and may return an empty string,
    // which the callers turn into an error.
    std::string Name() {
        size_t start = m_i;
        while (m_i < m_s.size() && !std::isspace(static_cast<unsigned char>(m_s[m_i])) &&
               std::string_view("/>=<\"'").find(m_s[m_i]) == std::string_view::npos)
            ++m_i;
        return m_s.substr(start, m_i - start);
    }
    // Copies what lies before the end mark and steps past the mark. When the mark is missing m_i
    // stays put, so the reported offset is where the unterminated part begins.
    bool Until(const char* end, std::string& out) {
        auto at = m_s.find(end, m_i);
        if (at == std::string::npos)
            return Fail(std::string("missing \"") + end + "\"");
        out = m_s.substr(m_i, at - m_i);
        m_i = at + std::char_traits<char>::length(end);
        return true;
    }
    // Appends raw to out with its entities replaced in a single pass. Replaced text is not read
    // again: "&amp;lt;" becomes "&lt;", not "<".
    bool Decode(const std::string& raw, std::string& out) {
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            auto semi = raw.find(';', i);
            if (semi == std::string::npos)
                return Fail("unterminated entity");
            std::string e = raw.substr(i + 1, semi - i - 1);
            if (e == "lt")
                out += '<';
            else if (e == "gt")
                out += '>';
            else if (e == "amp")
                out += '&';
            else if (e == "quot")
                out += '"';
            else if (e == "apos")
                out += '\'';
            else if (e.size() > 1 && e[0] == '#') {
                char* end = nullptr;
                bool hex = e[1] == 'x' || e[1] == 'X';
                unsigned long cp = std::strtoul(e.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
                // The number must fill the whole entity, so trailing characters are refused. Zero
                // and values above 0x10FFFF are refused too, which also covers a number too large
                // for strtoul. For "#x41" the digits "41" are read in base 16 and give 'A'.
                if (!end || *end || cp == 0 || cp > 0x10FFFF)
                    return Fail("bad character reference");
                AppendUtf8(out, cp);
            } else
                return Fail("unknown entity &" + e + ";");
            // Jumps to the semicolon; the loop's own increment then steps past it.
            i = semi;
        }
        return true;
    }

    std::unique_ptr<XmlNode> Markup() {
        auto node = std::make_unique<XmlNode>();
        std::string body;
        if (Starts("<?")) {
            m_i += 2;
            if (!Until("?>", body))
                return nullptr;
            node->type = XmlNode::Type::Declaration;
            return node;
        }
        if (Starts("<!--")) {
            m_i += 4;
            if (!Until("-->", body))
                return nullptr;
            node->type = XmlNode::Type::Comment;
            return node;
        }
        // CDATA goes into the node undecoded, so "&amp;" in it stays five characters.
        if (Starts("<![CDATA[")) {
            m_i += 9;
            if (!Until("]]>", node->text))
                return nullptr;
            node->type = XmlNode::Type::Text;
            return node;
        }
        // Must come after the comment and CDATA tests, as both of those also begin with "<!". A
        // doctype lands here and is kept as a Comment node, which adds nothing to any inner text.
        if (Starts("<!")) {
            m_i += 2;
            if (!Until(">", body))
                return nullptr;
            node->type = XmlNode::Type::Comment;
            return node;
        }
        return Element();
    }

    // Reads the tag with its attributes first, then the content up to the matching closing tag. A
    // self-closing tag returns early with no children.
    std::unique_ptr<XmlNode> Element() {
        ++m_i; // '<'
        auto node = std::make_unique<XmlNode>();
        node->name = Name();
        if (node->name.empty())
            return Fail("an element without a name"), nullptr;
        while (true) {
            SkipSpace();
            if (m_i >= m_s.size())
                return Fail("unterminated tag <" + node->name + ">"), nullptr;
            if (Starts("/>")) {
                m_i += 2;
                return node;
            }
            if (m_s[m_i] == '>') {
                ++m_i;
                break;
            }
            std::string attr = Name();
            SkipSpace();
            if (attr.empty() || m_i >= m_s.size() || m_s[m_i] != '=')
                return Fail("bad attribute in <" + node->name + ">"), nullptr;
            ++m_i;
            SkipSpace();
            if (m_i >= m_s.size() || (m_s[m_i] != '"' && m_s[m_i] != '\''))
                return Fail("unquoted attribute value"), nullptr;
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside.
            char quote[2] = {m_s[m_i++], 0};
            std::string raw, value;
            if (!Until(quote, raw) || !Decode(raw, value))
                return nullptr;
            // A repeated attribute overwrites the earlier value.
            node->attributes[attr] = value;
        }
        while (true) {
            size_t lt = m_s.find('<', m_i);
            if (lt == std::string::npos)
                return Fail("unclosed element <" + node->name + ">"), nullptr;
            // Text up to the next '<' becomes its own node, even when it is only whitespace
            // between child elements.
            if (lt > m_i) {
                auto text = std::make_unique<XmlNode>();
                text->type = XmlNode::Type::Text;
                if (!Decode(m_s.substr(m_i, lt - m_i), text->text))
                    return nullptr;
                node->children.push_back(std::move(text));
                m_i = lt;
            }
            if (Starts("</")) {
                m_i += 2;
                std::string closing = Name();
                SkipSpace();
                // Names must match exactly, case included; only whitespace may stand between the
                // name and '>'.
                if (closing != node->name || m_i >= m_s.size() || m_s[m_i] != '>')
                    return Fail("</" + closing + "> does not close <" + node->name + ">"), nullptr;
                ++m_i;
                return node;
            }
            auto child = Markup();
            if (!child)
                return nullptr;
            node->children.push_back(std::move(child));
        }
    }

    // Held by reference: the text must outlive the reader.
    const std::string& m_s;
    size_t m_i{0};
    std::string m_reason;
};

} // namespace

// The table is touched only once the whole text has been read, so a malformed text leaves it as it
// was.
bool ConfigManagerByXml::Parse(const std::string& text, std::map<std::string, std::string>& table,
                               std::string& reason) {
    std::vector<std::unique_ptr<XmlNode>> top;
    XmlReader reader(text);
    if (!reader.Document(top)) {
        reason = reader.reason();
        return false;
    }
    // The table's root is the node after the declaration.
    if (top.size() < 2) {
        reason = "no node after the declaration";
        return false;
    }
    for (auto& child : top[1]->children) {
        if (child->type != XmlNode::Type::Element)
            continue;
        auto name = child->attributes.find("name");
        std::string value = child->InnerText();
        // Elements with no name or no text are skipped without an error, and the tag's own name is
        // not looked at. For a repeated name the later value wins, where the JSON reader refuses
        // the table.
        if (name != child->attributes.end() && !name->second.empty() && !value.empty())
            table[name->second] = value;
    }
    return true;
}

ConfigManagerByXml::ConfigManagerByXml(const std::string& path) {
    // Set in advance for the case where no text was loaded; Parse replaces it when the text is
    // malformed.
    std::string reason = "missing resource " + path;
    std::map<std::string, std::string> table;
    auto text = engine::Resources::LoadText(path);
    if (!text || !Parse(*text, table, reason)) {
        engine::Log::Error("Xml解析失败: " + reason);
        return;
    }
    m_appSetting = std::move(table);
    m_ok = true;
    PrefstoreManager::Instance().SetStringWithType(PrefstoreType::Language, WithoutLocalizationFolder(path));
}

} // namespace vr
