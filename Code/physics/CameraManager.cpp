#include "physics/CameraManager.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"

using namespace irr;
using core::vector3df;

namespace {
// Divides by the length unless the vector is (nearly) zero.
void normalise(vector3df& v)
{
    f32 sq = v.getLengthSQ();
    if (sq > -1e-8f && sq < 1e-8f)
        return;
    v /= std::sqrt(sq);
}

// The share of the way to its goal an eased value covers in a step of dt at
// this rate. Capped at the whole way: a long step (a stall, a slow machine)
// would otherwise carry the camera past its goal and swing it back and forth.
f32 ease(f32 rate, f32 dt) { return core::min_(rate * dt, 1.f); }

// Camera moves smaller than 0.01 are not applied, so a resting camera does not jitter.
bool worthMoving(const vector3df& step) { return step.getLengthSQ() > 0.0001f; }

// What the camera keeps between itself and a wall it was stopped at.
const f32 kWallMargin = 0.3f;
// Furthest from the middle of the view the hand may get while the view eases after it.
const f32 kHandFromMiddle = 24.f * core::DEGTORAD;

// `to` moved back toward `from` by the margin (not past `from`).
vector3df shortOf(const vector3df& from, const vector3df& to)
{
    vector3df back = from - to;
    const f32 length = back.getLength();
    if (length <= kWallMargin)
        return from;
    return to + back * (kWallMargin / length);
}
}

CameraManager::CameraManager() = default;

// The scene graph owns the node.
CameraManager::~CameraManager() { m_camera = nullptr; }

void CameraManager::initCameraSceneNode()
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    scene::ISceneManager* smgr = device->getSceneManager();
    m_camera = smgr->addCameraSceneNode(nullptr, vector3df(0, 40, 0), vector3df(0, 0, 0), -1, true);
    if (m_camera) {
        core::dimension2du size = device->getVideoDriver()->getScreenSize();
        if (size.Height > 0)
            m_camera->setAspectRatio(f32(size.Width) / f32(size.Height));
        m_camera->setFOV(1.0471976f);
        m_camera->setNearValue(0.01f);
        m_camera->setIsDebugObject(true);
    }
    m_bodyForward.set(0, 0, 1);
    m_forward.set(0, 0, 1);
    m_target.set(0, 10, 0);
    m_manualTurn = false;
    m_canMove = true;
    m_followTarget = nullptr;
    m_feetOffset.set(10, 5, -10);
    m_armsOffset.set(3, 1, -3);
    m_mode = MODE_FEET;
    m_side.set(0, 0, 0);
    m_armLookOffset.set(0, 0, 0);
    m_inputManager = game.m_inputManager;
    m_followRate = 5.f;
    m_blendDuration = 2.5f;
    m_blendTime = 0.f;
    m_isStatic = false;
    m_staticPosition.set(0, 0, 0);
    m_staticTarget.set(0, 0, 0);
    m_lastHandStep = 0.f;
}

void CameraManager::setFollowTarget(ITideBodyNode* body)
{
    m_followTarget = body;
    m_lastHandStep = 0.f;
    if (!body || !m_camera)
        return;
    vector3df f = body->getForward();
    vector3df p = body->getPosition();
    m_camera->setPosition(p + vector3df(5.f * f.X, 3.f, -5.f * f.Z));
    m_camera->setTarget(p);
}

void CameraManager::switchMode(int mode)
{
    if (mode == MODE_ARMS) {
        m_side.set(-m_forward.Z, 0, -m_forward.X);
        m_armLookOffset.set(0, 0, 0);
        m_lastHandStep = 0.f;
        m_canMove = true;
        m_mode = MODE_ARMS;
    } else if (mode == MODE_FEET) {
        m_mode = MODE_FEET;
        m_blendTime = m_blendDuration;
        m_manualTurn = true;
    }
}

void CameraManager::update(float dt)
{
    // A step after a long pause is skipped whole.
    if (!m_followTarget || !m_camera || dt > 2.f)
        return;
    if (m_isStatic) {
        updateStaticCamera(dt);
        return;
    }
    int mode = m_followTarget->getMode();
    if (mode != m_mode)
        switchMode(mode);
    handlePlayerInput(dt);
    if (mode == MODE_ARMS)
        updateArmsCamera(dt);
    else if (mode == MODE_FEET)
        updateLegsCamera(dt);
}

bool CameraManager::cameraKey(int direction) const
{
    if (m_inputManager && m_inputManager->m_mouseKeyboard && m_inputManager->isCameraControlled(direction))
        return true;
    return game.m_gamepadManager && game.m_gamepadManager->isButtonDown(eGamepadButton(direction));
}

void CameraManager::handlePlayerInput(float dt)
{
    if (m_mode == MODE_ARMS)
        playerInputArms(dt);
    else
        playerInputLegs(dt);
}

void CameraManager::playerInputLegs(float dt)
{
    if (!m_canMove)
        return;
    const int first = m_invertX ? CONTROL_LEFT : CONTROL_RIGHT;
    const int second = m_invertX ? CONTROL_RIGHT : CONTROL_LEFT;
    vector3df u(m_forward.Z, 0, -m_forward.X);
    bool turned = true;
    if (cameraKey(first))
        m_forward -= u * (2.f * dt);
    else if (cameraKey(second))
        m_forward += u * (2.f * dt);
    else
        turned = false;
    if (turned) {
        normalise(m_forward);
        m_manualTurn = true;
    }
    if (m_inputManager && m_inputManager->m_mouseKeyboard && m_inputManager->onCameraReset()) {
        m_manualTurn = false;
        if (m_blendTime < 0.5f)
            m_blendTime = 1.5f;
    }
}

void CameraManager::playerInputArms(float dt)
{
    vector3df v(0, 0, 0);
    bool held = false;
    if (cameraKey(CONTROL_UP)) { v.Y += 1.f; held = true; }
    if (cameraKey(CONTROL_DOWN)) { v.Y -= 1.f; held = true; }
    if (cameraKey(CONTROL_LEFT)) { v += m_side; held = true; }
    if (cameraKey(CONTROL_RIGHT)) { v -= m_side; held = true; }
    if (!held) {
        m_armLookOffset += (vector3df(0, 0, 0) - m_armLookOffset) * ease(6.f, dt);
        return;
    }
    normalise(v);
    m_armLookOffset += v * (8.f * dt);
    if (m_armLookOffset.getLengthSQ() > 3.f)
        m_armLookOffset.setLength(1.73f);
}

void CameraManager::resetCurrForwardTarget(float dt)
{
    if (m_forward.dotProduct(m_bodyForward) >= 0.99f) {
        m_forward = m_bodyForward;
        return;
    }
    auto side = [this] { return m_bodyForward.X * m_forward.Z - m_bodyForward.Z * m_forward.X < 0.f; };
    const bool before = side();
    vector3df u = vector3df(m_forward.Z, 0, -m_forward.X) * dt;
    if (before)
        m_forward -= u * m_followRate;
    else
        m_forward += u * m_followRate;
    normalise(m_forward);
    // A long step must not swing the camera past the body's heading.
    if (side() != before && m_forward.dotProduct(m_bodyForward) > 0.f)
        m_forward = m_bodyForward;
}

void CameraManager::updateLegsCamera(float dt)
{
    const vector3df P = m_camera->getPosition();
    const vector3df L = m_camera->getTarget();
    const vector3df B = m_followTarget->getPosition();
    m_bodyForward = m_followTarget->getForward();

    if (!m_canMove) {
        // Short steps keep the very same arithmetic as before: the recorded
        // play route depends on it to the last bit.
        m_followRate = 5.f * dt < 1.f ? m_followRate + (5.f - m_followRate) * 5.f * dt : 5.f;
    } else if (m_manualTurn) {
        m_followRate = 2.f;
    } else {
        f32 s = m_blendDuration > 0.f ? m_blendTime / m_blendDuration : 1.f;
        m_followRate = 2.f * (3.f * s * s - 2.f * s * s * s);
        if (m_blendTime < m_blendDuration)
            m_blendTime += dt;
    }
    if (m_canMove && !m_manualTurn)
        resetCurrForwardTarget(dt);

    m_offset += (m_feetOffset - m_offset) * ease(1.f, dt);
    vector3df D(B.X + m_forward.X * m_offset.X, B.Y + m_offset.Y, B.Z + m_forward.Z * m_offset.Z);
    cameraCollisionLegs(B, D);

    vector3df d = D - P;
    f32 dy = std::fabs(d.Y) < 0.5f ? 0.1f : d.Y;
    vector3df step = vector3df(d.X, dy, d.Z) * ease(m_followRate, dt);
    if (worthMoving(step)) {
        // Easing toward its goal, the camera must not cut behind a wall or the
        // furniture on the way.
        vector3df next = P + step;
        keepInSight(m_followTarget->getTarget(), next);
        m_camera->setPosition(next);
    }

    m_target = m_followTarget->getTarget();
    vector3df e = m_target - L;
    if (std::fabs(e.Y) < 2.f)
        e.Y *= 0.1f;
    vector3df look = e * ease(4.f, dt);
    if (worthMoving(look))
        m_camera->setTarget(L + look);
}

void CameraManager::cameraCollisionLegs(const vector3df& B, vector3df& D)
{
    NxRaycastHit hit;
    if (!castRay(ToNxVec3(B), ToNxVec3(D), hit))
        return;
    // Pulled in to just short of what is in the way, straight behind the body
    // (the reference's mirrored x sent the nudge into side walls, so corners
    // made the camera jump), and raised over it.
    const vector3df H = ToVector3df(hit.worldImpact);
    f32 behind = vector3df(H.X - B.X, 0, H.Z - B.Z).getLength() - kWallMargin;
    if (behind < 0.f)
        behind = 0.f;
    const f32 rise = core::max_(H.Y - B.Y, m_feetOffset.Y);
    D = B - viewDirection() * behind + vector3df(0, rise, 0);
    if (castRay(ToNxVec3(B), ToNxVec3(D), hit))
        D = shortOf(B, ToVector3df(hit.worldImpact));
    if (!m_canMove)
        m_followRate = 5.f;
}

void CameraManager::updateArmsCamera(float dt)
{
    const vector3df P = m_camera->getPosition();
    const vector3df L = m_camera->getTarget();
    const vector3df T = m_followTarget->getTarget();
    m_target = T;
    // Close behind the hand, a held crate filled the view and hid where it was
    // to go: holding something, the camera looks at the middle of hand and
    // object, from farther back by the object's size.
    vector3df F = T, wanted = m_armsOffset, held;
    f32 ball = 0.f;
    if (m_followTarget->getHeldBall(held, ball)) {
        // Back rather than up: lifted over the head, it nears the rooms' tops.
        F = (T + held) * 0.5f;
        wanted += vector3df(2.f * ball, 0.5f * ball, -2.f * ball);
    }
    m_offset += (wanted - m_offset) * ease(1.f, dt);
    const vector3df A = m_followTarget->getArmStartPos();

    // A tip hanging more than 1 below the arm's start keeps the camera at the start's height.
    f32 h = (F.Y - A.Y + 1.f >= 0.f) ? F.Y + m_offset.Y : A.Y + 1.f;

    vector3df D(F.X + m_forward.X * m_offset.X, h, F.Z + m_forward.Z * m_offset.Z);
    cameraCollisionArms(D);
    vector3df next = P + (D - P) * ease(5.f, dt);
    // Easing toward its goal, the camera must not cut through a wall's corner.
    NxRaycastHit hit;
    const vector3df S = armsAnchor();
    if (castRay(ToNxVec3(S), ToNxVec3(next), hit))
        next = shortOf(S, ToVector3df(hit.worldImpact));
    // A corner come between on the way hides the hand: go straight to the goal.
    if (handHidden(next))
        next = D;
    m_camera->setPosition(next);

    const vector3df lookAt = L + (F + m_armLookOffset - L) * ease(5.f, dt);
    // However fast the hand moves or close the camera comes, the view turns
    // with it enough to keep it in sight. The picture is drawn after this
    // step's physics: a hand lifted fast was already past its top by then.
    vector3df look = lookAt - next, hand = handAfterStep(T, dt) - next;
    const f32 reach = look.getLength();
    normalise(look);
    normalise(hand);
    const f32 apart = std::acos(core::clamp(look.dotProduct(hand), -1.f, 1.f));
    if (apart <= kHandFromMiddle) {
        m_camera->setTarget(lookAt);
        return;
    }
    vector3df axis = hand.crossProduct(look);
    normalise(axis);
    look = hand * std::cos(kHandFromMiddle) + axis.crossProduct(hand) * std::sin(kHandFromMiddle);
    m_camera->setTarget(next + look * reach);
}

vector3df CameraManager::handAfterStep(const vector3df& hand, float dt)
{
    const vector3df last = m_lastHand;
    const f32 lastStep = m_lastHandStep;
    m_lastHand = hand;
    m_lastHandStep = dt;
    if (lastStep <= 0.f || dt <= 0.f)
        return hand;
    const vector3df step = (hand - last) * (dt / lastStep);
    // A jump (a new level, the hand put back on taking an object) is no motion to follow.
    if (step.getLengthSQ() > 1.f)
        return hand;
    // The physics runs in fixed steps: a frame now and then takes two.
    return hand + step * 2.f;
}

bool CameraManager::handHidden(const vector3df& eye)
{
    // Only the room itself counts, short of the hand: what the hand touches
    // or a crate passing by must not send the camera elsewhere.
    const vector3df toHand = m_target - eye;
    const f32 length = toHand.getLength();
    if (length <= kWallMargin)
        return false;
    NxRaycastHit hit;
    return castRay(ToNxVec3(eye), ToNxVec3(eye + toHand * ((length - kWallMargin) / length)), hit, StaticGroups);
}

vector3df CameraManager::armsAnchor() const
{
    // Over the shoulder: open space on the body's own side of whatever the hand
    // is at (the body cannot stand inside a table or a wall).
    return m_followTarget->getArmStartPos() + vector3df(0, 1.f, 0);
}

void CameraManager::cameraCollisionArms(vector3df& D)
{
    // Rays from the hand went wrong whenever the hand was below a table top or
    // by a wall: the first hit was the top's underside or low on the wall, and
    // the camera went under the table or down to the floor. They start over
    // the shoulder instead, so the camera never leaves the body's open space.
    const vector3df S = armsAnchor();
    NxRaycastHit hit;
    if (castRay(ToNxVec3(S), ToNxVec3(D), hit))
        D = shortOf(S, ToVector3df(hit.worldImpact));
    if (!handHidden(D))
        return;
    // The hand is hidden from there (under a table top, or the view looks
    // across the table at the body): look down on it from over the body.
    vector3df over = S + vector3df(0, 1.5f, 0) - viewDirection() * 0.5f;
    if (castRay(ToNxVec3(S), ToNxVec3(over), hit))
        over = shortOf(S, ToVector3df(hit.worldImpact));
    D = over;
}

void CameraManager::updateStaticCamera(float dt)
{
    const vector3df P = m_camera->getPosition();
    const vector3df L = m_camera->getTarget();
    m_camera->setPosition(P + (m_staticPosition - P) * ease(m_followRate, dt));
    m_camera->setTarget(L + (m_staticTarget - L) * ease(m_followRate, dt));
}

void CameraManager::makeCameraStatic(vector3df position, vector3df target)
{
    m_isStatic = true;
    m_staticPosition = position;
    m_staticTarget = target;
    m_followRate = 2.f;
}

void CameraManager::makeCameraDynamic()
{
    m_isStatic = false;
    m_blendTime = 0.f;
    m_lastHandStep = 0.f;
}

void CameraManager::forwardFromCamera()
{
    if (!m_camera)
        return;
    vector3df P = m_camera->getPosition();
    vector3df L = m_camera->getTarget();
    m_forward.set(-(L.X - P.X), 0, L.Z - P.Z);
    normalise(m_forward);
}

vector3df CameraManager::viewDirection() const
{
    // The reference keeps x mirrored; the world direction has it back.
    vector3df v(-m_forward.X, 0, m_forward.Z);
    normalise(v);
    return v;
}

void CameraManager::keepInSight(const vector3df& seen, vector3df& position)
{
    NxRaycastHit hit;
    // A body up on the furniture or thrown high raises the camera over the
    // walls' top, where the line of sight clears the wall and the camera drifted
    // out of the room: it keeps within the walls around the body's height.
    const vector3df level(position.X, seen.Y, position.Z);
    if (castRay(ToNxVec3(seen), ToNxVec3(level), hit)) {
        const vector3df inside = shortOf(seen, ToVector3df(hit.worldImpact));
        position.X = inside.X;
        position.Z = inside.Z;
    }
    if (castRay(ToNxVec3(seen), ToNxVec3(position), hit))
        position = shortOf(seen, ToVector3df(hit.worldImpact));
}

void CameraManager::setCanMove(bool canMove)
{
    m_canMove = canMove;
    if (!canMove)
        return;
    m_manualTurn = true;
    forwardFromCamera();
    m_blendTime = 0.f;
}

vector3df CameraManager::getCameraForward()
{
    if (!m_camera)
        return vector3df(0, 0, -1);
    vector3df P = m_camera->getPosition();
    vector3df L = m_camera->getTarget();
    vector3df f(P.X - L.X, 0, P.Z - L.Z);
    normalise(f);
    return f;
}

vector3df CameraManager::getCurrentForwardTarget()
{
    if (!m_manualTurn)
        forwardFromCamera();
    return m_forward;
}

vector3df CameraManager::getPosition() const { return m_camera ? m_camera->getPosition() : vector3df(0, 0, 0); }

bool CameraManager::castRay(NxVec3 from, NxVec3 to, NxRaycastHit& hit, NxU32 groups)
{
    PhysicsManager* pm = game.m_physicsManager;
    if (!pm || !pm->m_pScene || !pm->m_pScene->isAlive())
        return false;
    NxVec3 dir = to - from;
    NxReal length = dir.magnitude();
    if (length != 0.f)
        dir = dir / length;
    NxRay ray(from, dir);
    return pm->m_pScene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, groups, length) != nullptr;
}
