#include "gameplay/star_reveal.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "gameplay/parking_judge.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void StarReveal::onEnable() {
    const ParkingJudge* judge = ParkingJudge::instance.get();
    // With no judge one star counts as earned. The clamp to the row's length lets light() index
    // stars without a check: 3 earned on a row of 2 gives 2.
    earned_ = std::clamp(judge ? judge->stars() : 1, 0, static_cast<int>(stars.size()));
    shown_ = 0;
    popLeft_ = 0;
    for (auto& s : stars)
        if (ks::UiImage* img = s.get()) {
            img->sprite = emptySprite;
            img->transform().setLocalScale({1, 1, 1});
        }
    if (ks::Text* t = caption.get()) t->text = "";
    startRoutine(reveal());
}

ks::Routine StarReveal::reveal() {
    co_await ks::waitRealtime(firstDelay);
    for (int i = 0; i < earned_; ++i) {
        // The first star has already waited firstDelay, so with the defaults three stars light at
        // about 0.35, 0.8 and 1.25 s.
        if (i > 0) co_await ks::waitRealtime(interval);
        light(i);
    }
    setCaption();
}

void StarReveal::light(int i) {
    ks::UiImage* img = stars[static_cast<std::size_t>(i)].get();
    if (img) img->sprite = earnedSprite;
    shown_ = i + 1;
    popLeft_ = 1;
    if (ks::AudioSource* src = chime.get())
        if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present() && am.getSoundOn()) src->play();
}

void StarReveal::setCaption() {
    ks::Text* t = caption.get();
    const ParkingJudge* judge = ParkingJudge::instance.get();
    if (!t || !judge) return;
    std::string best;
    // A new best with no earlier one (previousBest 0) takes neither branch and adds no line.
    if (judge->newBest() && judge->previousBest() > 0)
        best = "New best!";
    else if (!judge->newBest())
        best = "Best: " + std::to_string(judge->previousBest()) + " of 3";
    const std::string advice = judge->advice();
    t->text = advice.empty() ? best : best.empty() ? advice : advice + "\n" + best;
}

void StarReveal::onLateUpdate() {
    if (popLeft_ <= 0 || shown_ == 0) return;
    // The pop fades from 1 to 0 in a quarter of a second. With pop 1.3, half of it left gives a
    // scale of 1.15, and the stop at 0 makes the last scale exactly 1.
    popLeft_ = std::max(0.0f, popLeft_ - engine().time().unscaledDeltaTime() * 4);
    float s = 1 + (pop - 1) * popLeft_;
    if (ks::UiImage* img = stars[static_cast<std::size_t>(shown_ - 1)].get())
        img->transform().setLocalScale({s, s, 1});
}

KS_COMPONENT(StarReveal) {
    t.field("stars", &StarReveal::stars);
    t.field("caption", &StarReveal::caption);
    t.field("chime", &StarReveal::chime);
    t.field("earnedSprite", &StarReveal::earnedSprite);
    t.field("emptySprite", &StarReveal::emptySprite);
    t.field("firstDelay", &StarReveal::firstDelay);
    t.field("interval", &StarReveal::interval);
    t.field("pop", &StarReveal::pop);
}
