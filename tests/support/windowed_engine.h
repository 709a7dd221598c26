#pragma once

// An engine on the shipped assets that draws through a real renderer, for tests that look at the
// pictures the screens make, and a way to call a scene's handler by its text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/handler_spec.h"
#include "engine/ui/ui_system.h"

namespace kstest {

// Null, with `error` set, when the engine cannot be made.
inline std::unique_ptr<ks::Engine> windowedEngine(ks::Renderer& renderer, int w, int h, std::string& error) {
    ks::RunOptions o;
    o.assets = KS_SOURCE_ASSETS;
    auto engine = ks::makeEngine(o, true, error);
    if (!engine) return nullptr;
    engine->log().setStderr(false);
    auto* rs = engine->subsystem<ks::RenderSystem>();
    auto* ui = engine->subsystem<ks::UiSystem>();
    rs->attach(&renderer, [](const std::string& p, std::string& e) { return ks::readPng(p, e); });
    rs->setUiSource([ui] { return ui->buildDrawList(); });
    engine->input().setScreenSize(w, h);
    rs->setScreenSize(w, h);
    return engine;
}

// "Type.Handler(arg)": calls the handler on the scene's first component of that type.
inline void callHandler(ks::Engine& engine, const std::string& text) {
    ks::HandlerSpec spec;
    const ks::TypeInfo* type = nullptr;
    const ks::HandlerInfo* handler = nullptr;
    ks::HandlerArg arg;
    std::string error;
    ASSERT_TRUE(ks::parseHandlerSpec(text, spec, error) &&
                ks::resolveHandler(spec, type, handler, arg, error))
        << error;
    ks::Component* target = engine.findComponentOfType(*type);
    ASSERT_NE(target, nullptr) << text;
    handler->call(*target, arg);
}

} // namespace kstest
