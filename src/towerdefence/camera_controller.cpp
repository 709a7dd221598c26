#include "towerdefence/camera_controller.h"

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/scene/component_type.h"
#include "towerdefence/game_manager.h"

void CameraController::onUpdate() {
    // Comes before any input is read, so the camera stays put from the frame that sees the game
    // over.
    if (GameManager::GameIsOver) {
        setEnabled(false);
        return;
    }
    const ks::Input& input = engine().input();
    const ks::Vector2 pointer = input.pointerPosition();
    const float width = static_cast<float>(input.screenWidth());
    const float height = static_cast<float>(input.screenHeight());
    const float dt = engine().time().deltaTime();
    const float step = panSpeed * dt;
    ks::Transform& self = transform();
    // The four tests are independent: opposite directions cancel.
    if (input.getKey(ks::Key::W) || pointer.y >= height - panBorderThickness)
        self.translate(ks::Vector3{0, 0, 1} * step, ks::Space::World);
    // Pointer positions count from the bottom left. The comparison has no outer limit, so a
    // pointer reported beyond the edge pans as well.
    if (input.getKey(ks::Key::S) || pointer.y <= panBorderThickness)
        self.translate(ks::Vector3{0, 0, -1} * step, ks::Space::World);
    if (input.getKey(ks::Key::D) || pointer.x >= width - panBorderThickness)
        self.translate(ks::Vector3{1, 0, 0} * step, ks::Space::World);
    if (input.getKey(ks::Key::A) || pointer.x <= panBorderThickness)
        self.translate(ks::Vector3{-1, 0, 0} * step, ks::Space::World);

    // Every frame, wheel or not, so the height always stays within its limits.
    const float scroll = input.getAxis("Mouse ScrollWheel");
    ks::Vector3 p = self.position();
    // Scrolling up lowers the camera: 0.1 of scroll at scrollSpeed 5 and a 0.02 s frame gives 0.1
    // * -1000 * 5 * 0.02 = -10, taking a height of 50 to 40.
    p.y = ks::mathf::clamp(p.y + scroll * -1000 * scrollSpeed * dt, minY, maxY);
    self.setPosition(p);
}

KS_COMPONENT(CameraController) {
    t.field("panSpeed", &CameraController::panSpeed);
    t.field("panBorderThickness", &CameraController::panBorderThickness);
    t.field("scrollSpeed", &CameraController::scrollSpeed);
    t.field("minY", &CameraController::minY);
    t.field("maxY", &CameraController::maxY);
}
