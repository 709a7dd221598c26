#include "engine/scene/scene_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/one_line.h"
#include "engine/scene/scene_loader.h"

namespace ks {

namespace {

// A parsed value that keeps what the writer needs and nlohmann's own tree does not: the order of keys,
// and the literal text of whole numbers too large for 64 bits.
struct Node {
    enum Kind { Scalar, Array, Object } kind = Scalar;
    bool number = false;
    std::string text;              // a scalar's canonical text
    std::vector<std::string> keys; // an object's keys, already quoted
    std::vector<Node> items;       // an array's items or an object's values
};

void appendQuoted(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20) {
                out += "\\u00";
                out += hex[b >> 4];
                out += hex[b & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

class TreeBuilder {
public:
    using json = nlohmann::json;

    bool null() { return scalar("null", false); }
    bool boolean(bool v) { return scalar(v ? "true" : "false", false); }
    bool number_integer(json::number_integer_t v) { return scalar(std::to_string(v), true); }
    bool number_unsigned(json::number_unsigned_t v) { return scalar(std::to_string(v), true); }
    bool number_float(json::number_float_t v, const std::string& literal) {
        // A whole number beyond 64 bits arrives here as a double: its digits are its value.
        if (literal.find_first_of(".eE") == std::string::npos) return scalar(literal, true);
        if (!std::isfinite(v)) return fail("the number " + clipped(literal, 40) + " cannot be kept");
        return scalar(shortestNumberText(v), true);
    }
    bool string(std::string& v) {
        std::string q;
        appendQuoted(q, v);
        return scalar(std::move(q), false);
    }
    bool binary(json::binary_t&) { return fail("binary values are not JSON text"); }
    bool start_object(std::size_t) { return open(Node::Object); }
    bool key(std::string& k) {
        Frame& f = stack_.back();
        if (!f.seen.insert(k).second)
            return fail("the key \"" + clipped(k) + "\" is given twice in one object" + place());
        f.node->keys.emplace_back();
        appendQuoted(f.node->keys.back(), k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Node::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return fail(e.what());
    }

    Node root;
    std::string error;

private:
    struct Frame {
        Node* node;
        std::set<std::string, std::less<>> seen;
    };

    Node& next() {
        if (stack_.empty()) return root;
        Node& parent = *stack_.back().node;
        parent.items.emplace_back();
        return parent.items.back();
    }
    bool scalar(std::string text, bool number) {
        Node& n = next();
        n.text = std::move(text);
        n.number = number;
        return true;
    }
    bool open(Node::Kind kind) {
        Node& n = next();
        n.kind = kind;
        stack_.push_back({&n, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    // Where the parser is, as keys and list positions from the top: " (in objects[3].components[0])".
    std::string place() const {
        std::string p;
        for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Node& n = *stack_[i].node;
            if (n.kind == Node::Object) {
                const std::string& k = n.keys.back();
                p += (p.empty() ? "" : ".") + clipped(std::string_view(k).substr(1, k.size() - 2), 40);
            } else {
                p += "[" + std::to_string(n.items.size() - 1) + "]";
            }
        }
        return p.empty() ? "" : " (in " + p + ")";
    }
    std::vector<Frame> stack_;
};

void write(const Node& n, std::string& indent, std::string& out) {
    if (n.kind == Node::Scalar) {
        out += n.text;
        return;
    }
    if (n.items.empty()) {
        out += n.kind == Node::Array ? "[]" : "{}";
        return;
    }
    if (n.kind == Node::Array) {
        bool numbers = true;
        for (const Node& x : n.items)
            numbers = numbers && x.kind == Node::Scalar && x.number;
        if (numbers) {
            out += '[';
            for (std::size_t i = 0; i < n.items.size(); ++i)
                (out += i ? ", " : "") += n.items[i].text;
            out += ']';
            return;
        }
    }
    out += n.kind == Node::Array ? "[\n" : "{\n";
    indent += "  ";
    for (std::size_t i = 0; i < n.items.size(); ++i) {
        out += indent;
        if (n.kind == Node::Object) (out += n.keys[i]) += ": ";
        write(n.items[i], indent, out);
        out += i + 1 < n.items.size() ? ",\n" : "\n";
    }
    indent.resize(indent.size() - 2);
    out += indent;
    out += n.kind == Node::Array ? ']' : '}';
}

// The shortest scientific digits that read back as v. The browser build's C++ library (emscripten
// 3.1.6's libc++) has no floating-point to_chars: there the shortest of the correctly rounded
// printf forms that reads back as v stands in for it.
std::string_view shortestScientific(double v, char* buf, std::size_t size) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto r = std::to_chars(buf, buf + size, v, std::chars_format::scientific);
    return {buf, static_cast<std::size_t>(r.ptr - buf)};
#else
    int n = 0;
    for (int precision = 0; precision <= 17; ++precision) {
        n = std::snprintf(buf, size, "%.*e", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return {buf, n > 0 ? static_cast<std::size_t>(n) : 0};
#endif
}

} // namespace

std::string shortestNumberText(double v) {
    // The shortest digits that read back as v, from the standard library, laid out the way Python's
    // repr lays them out: fixed notation while the point falls within 16 digits of the first digit and
    // no more than four places after it, else d.ddde+XX.
    char buf[64];
    std::string_view sci = shortestScientific(v, buf, sizeof buf);
    std::string out;
    if (!sci.empty() && sci[0] == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exp = 0;
    std::string_view es = sci.substr(e + 1);
    if (!es.empty() && es[0] == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp);
    const int point = exp + 1; // digits d1 d2 ... stand for 0.d1d2... x 10^point
    const int n = static_cast<int>(digits.size());
    if (point <= -4 || point > 16) {
        out += digits[0];
        if (n > 1) (out += '.') += digits.substr(1);
        out += exp < 0 ? "e-" : "e+";
        const int a = exp < 0 ? -exp : exp;
        if (a < 10) out += '0';
        out += std::to_string(a);
    } else if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= n) {
        out += digits;
        out.append(static_cast<std::size_t>(point - n), '0');
        out += ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

bool formatSceneText(std::string_view text, const std::string& shownName, std::string& out,
                     std::string& error) {
    // The loader's own parse first, so that a file it refuses is refused here in the same words.
    std::vector<std::string> errors;
    nlohmann::json parsed;
    if (!SceneLoader::parse(std::string(text), shownName, parsed, errors)) {
        error = errors.empty() ? shownName + ": does not parse" : errors.front();
        return false;
    }
    TreeBuilder b;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &b) || !b.error.empty()) {
        error = oneLine(shownName + ": " + (b.error.empty() ? std::string("does not parse") : b.error));
        return false;
    }
    std::string indent;
    out.clear();
    out.reserve(text.size());
    write(b.root, indent, out);
    out += '\n';
    return true;
}

} // namespace ks
