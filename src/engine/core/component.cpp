#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/scene/type_registry.h"

namespace ks {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}

std::string Component::typeName() const {
    return type_ ? type_->name : typeid(*this).name();
}

void Component::setEnabled(bool on) {
    owner_->engine().setEnabled(*this, on);
}

namespace {
Scheduler::Clock clockOf(const Engine& e) {
    return {e.time().timeExact(), e.time().realtimeExact(), e.time().frameCount()};
}
} // namespace

RoutineId Component::startRoutine(Routine routine) {
    Engine& e = engine();
    // A routine of an inactive object does not start (it would end with the object at once).
    if (!owner_->activeInHierarchy() || destroyRequested()) return 0;
    return e.scheduler().start(*this, std::move(routine), clockOf(e));
}

void Component::stopRoutine(RoutineId id) {
    engine().scheduler().stop(id);
}
void Component::stopAllRoutines() {
    engine().scheduler().stopRoutines(*this);
}

void Component::invoke(std::function<void()> fn, float delay) {
    engine().scheduler().invoke(*this, std::move(fn), delay, -1, clockOf(engine()));
}

void Component::invokeRepeating(std::function<void()> fn, float delay, float rate) {
    engine().scheduler().invoke(*this, std::move(fn), delay, rate < 0 ? 0 : rate, clockOf(engine()));
}

void Component::cancelInvokes() {
    engine().scheduler().cancelInvokes(*this);
}
bool Component::isInvoking() const {
    return engine().scheduler().hasInvokes(*this);
}

} // namespace ks
