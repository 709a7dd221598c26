#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/type_registry.h"

namespace ks {

// "Type.Handler" or "Type.Handler(arg)": a handler named by button bindings and input scripts.
struct HandlerSpec {
    std::string type;
    std::string handler;
    std::optional<std::string> arg; // the raw text between the parentheses
};

bool parseHandlerSpec(std::string_view text, HandlerSpec& out, std::string& error);
// Finds the type and handler and converts the argument to what the handler takes.
bool resolveHandler(const HandlerSpec& spec, const TypeInfo*& type, const HandlerInfo*& handler,
                    HandlerArg& arg, std::string& error);
// The handler's argument as given in a scene's button binding (a JSON value).
bool argFromJson(const HandlerInfo& handler, const nlohmann::json* value, HandlerArg& arg,
                 std::string& error);

} // namespace ks
