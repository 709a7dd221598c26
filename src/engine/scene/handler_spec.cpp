#include "engine/scene/handler_spec.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/scene/json_int.h"

namespace ks {

bool parseHandlerSpec(std::string_view text, HandlerSpec& out, std::string& error) {
    out = {};
    std::size_t dot = text.find('.');
    std::size_t open = text.find('(');
    if (dot == std::string_view::npos || dot == 0 || (open != std::string_view::npos && open < dot)) {
        error = "expected Type.Handler or Type.Handler(argument)";
        return false;
    }
    out.type = std::string(text.substr(0, dot));
    if (open == std::string_view::npos) {
        out.handler = std::string(text.substr(dot + 1));
    } else {
        if (text.back() != ')') {
            error = "missing ')'";
            return false;
        }
        out.handler = std::string(text.substr(dot + 1, open - dot - 1));
        std::string arg(text.substr(open + 1, text.size() - open - 2));
        // A quoted argument is a string; the quotes are not part of it.
        if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') arg = arg.substr(1, arg.size() - 2);
        out.arg = std::move(arg);
    }
    if (out.handler.empty()) {
        error = "no handler name";
        return false;
    }
    return true;
}

namespace {
bool convert(HandlerArg::Kind kind, const std::string& raw, HandlerArg& arg, std::string& error) {
    arg.kind = kind;
    switch (kind) {
    case HandlerArg::Kind::None:
        return true;
    case HandlerArg::Kind::String:
        arg.s = raw;
        return true;
    case HandlerArg::Kind::Bool:
        if (raw == "true" || raw == "1")
            arg.b = true;
        else if (raw == "false" || raw == "0")
            arg.b = false;
        else
            return error = "expected true or false, got \"" + raw + "\"", false;
        return true;
    case HandlerArg::Kind::Int: {
        auto r = std::from_chars(raw.data(), raw.data() + raw.size(), arg.i);
        if (r.ec != std::errc() || r.ptr != raw.data() + raw.size())
            return error = "expected an integer, got \"" + raw + "\"", false;
        return true;
    }
    case HandlerArg::Kind::Float: {
        try {
            std::size_t used = 0;
            arg.f = std::stof(raw, &used);
            if (used != raw.size()) throw std::invalid_argument(raw);
        } catch (const std::exception&) {
            return error = "expected a number, got \"" + raw + "\"", false;
        }
        return true;
    }
    }
    return false;
}
} // namespace

bool resolveHandler(const HandlerSpec& spec, const TypeInfo*& type, const HandlerInfo*& handler,
                    HandlerArg& arg, std::string& error) {
    type = TypeRegistry::global().find(spec.type);
    if (!type) return error = "no component type \"" + spec.type + "\"", false;
    handler = type->handler(spec.handler);
    if (!handler) return error = spec.type + " has no handler \"" + spec.handler + "\"", false;
    if (handler->arg == HandlerArg::Kind::None) {
        if (spec.arg && !spec.arg->empty())
            return error = spec.type + "." + spec.handler + " takes no argument", false;
        arg = {};
        return true;
    }
    if (!spec.arg) return error = spec.type + "." + spec.handler + " needs an argument", false;
    return convert(handler->arg, *spec.arg, arg, error);
}

bool argFromJson(const HandlerInfo& handler, const nlohmann::json* value, HandlerArg& arg,
                 std::string& error) {
    arg = {};
    arg.kind = handler.arg;
    if (handler.arg == HandlerArg::Kind::None) {
        if (value && !value->is_null())
            return error = "handler " + handler.name + " takes no argument", false;
        return true;
    }
    if (!value || value->is_null()) return error = "handler " + handler.name + " needs an argument", false;
    switch (handler.arg) {
    case HandlerArg::Kind::Bool:
        if (!value->is_boolean()) return error = "expected true or false", false;
        arg.b = value->get<bool>();
        return true;
    case HandlerArg::Kind::Int:
        if (!value->is_number_integer()) return error = "expected an integer", false;
        if (!jsonToInt32(*value, arg.i)) return error = "integer out of range (32 bits)", false;
        return true;
    case HandlerArg::Kind::Float:
        if (!value->is_number()) return error = "expected a number", false;
        arg.f = value->get<float>();
        return true;
    case HandlerArg::Kind::String:
        if (!value->is_string()) return error = "expected a string", false;
        arg.s = value->get<std::string>();
        return true;
    default:
        return true;
    }
}

} // namespace ks
