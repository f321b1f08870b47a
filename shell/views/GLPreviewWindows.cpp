/*
 * Draws small 3D previews, one of a light and one of a turning volume in its bounding box, into
 * ordinary Qt widgets. The base class renders the scene its subclass supplies into an image, then
 * paints that image and a border. The rotation view reads its settings from an observed subject:
 * an update passes image, rotation and animation on, each marking the view dirty if it changed,
 * and a single redraw follows. A timer advances the animation, and dragging writes new angles back
 * to the subject. The ids have to be registered before updates or drags can read values by them.
 */
#include "shell/views/GLPreviewWindows.h"

#include "automation/documents/SpezExperimentsAnalyser.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "platform/dc/DC.h"
#include "render3d/core/Matrix.h"
#include "render3d/core/Transformation3D.h"
#include "render3d/scene/FrameBoundingBox.h"
#include "render3d/scene/LightPreView.h"
#include "render3d/scene/SceneProcessor.h"
#include "render3d/scene/VolumeFrames.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const C3DColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const C3DColor kBlack(0.0f, 0.0f, 0.0f, 1.0f);
constexpr float kVolumeSize = 2.0f;
constexpr double kDegreesPerPixel = 0.5;

// "Root" with its empty "DataGroup".
std::unique_ptr<C3DFrame> NewRoot() {
    auto root = std::make_unique<C3DFrame>("Root");
    root->AddChild(new C3DFrame("DataGroup"));
    return root;
}

// Children are added as raw pointers, so they are deleted through the root before it goes. A null
// root is accepted, and the root is null afterwards.
void DeleteTree(std::unique_ptr<C3DFrame>& root) {
    if (root)
        root->DeleteChildren();
    root.reset();
}

} // namespace

CGLPreviewWnd::CGLPreviewWnd(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget, also when
    // there is no scene.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CGLPreviewWnd::~CGLPreviewWnd() = default;

void CGLPreviewWnd::Redraw() {
    // repaint draws at once, where update would only queue a paint event.
    repaint();
}

void CGLPreviewWnd::paintEvent(QPaintEvent*) {
    CMatrix placement = CMatrix::Identity();
    Turn(placement);
    placement.Translate(0.0, 0.0, -2.0);
    // A QImage with a zero side is null and cannot be drawn on, hence at least one pixel each way.
    QImage picture(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Stays false without a root or a renderer; the widget is then filled with the button colour
    // instead of the picture.
    m_rendered = false;
    if (C3DFrame* root = Root()) {
        C3DTransformation turned, plain;
        turned.SetViewMatrix(placement);
        if (auto* data = dynamic_cast<C3DFrame*>(root->FindByName("DataGroup")))
            data->SetTransformation(&plain);
        root->SetTransformation(&turned);
        PrepareRoot(*root, placement);
        CDC target(picture);
        C3DSceneProcessor processor;
        processor.SetDC(&target);
        if (C3DRenderer* renderer = processor.GetRenderer()) {
            processor.SetBackgroundColor(kBlack);
            processor.SetViewportSize(picture.width(), picture.height());
            const C3DVector extent(2, 2, 2);
            processor.SetSceneExtent(extent);
            // Seen in parallel projection across the extent's diagonal, a scene within the extent stays
            // whole in view however it is turned.
            processor.SetOrthographic();
            COrthoCamera& camera = renderer->GetOrthoCamera();
            // For the 2 by 2 by 2 extent this is the square root of 12, about 3.46. Width and
            // height are equal, whatever the widget's shape.
            camera.viewWidth = camera.viewHeight = extent.Length();
            processor.Render(*root);
            m_rendered = true;
        }
    }
    Painted();
    QPainter painter(this);
    if (m_rendered)
        painter.drawImage(0, 0, picture);
    else
        painter.fillRect(rect(), palette().color(QPalette::Button));
    // The sunken border: white top and left, black bottom and right.
    const QRect edge = rect();
    painter.setPen(Qt::white);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    // Drawn after the white lines, so black wins the two corners they share, bottom left and top
    // right.
    painter.setPen(Qt::black);
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
}

CGLLightPreViewWnd::CGLLightPreViewWnd(QWidget* parent) : CGLPreviewWnd(parent), m_root(NewRoot()) {
    auto light = std::make_unique<C3DFrameLightPreView>("LightPreView");
    light->SetColor(kWhite);
    // The tree takes the light over below; this plain pointer is kept for setting its angles and
    // is valid as long as the tree.
    m_light = light.get();
    m_root->AddChild(light.release());
}

CGLLightPreViewWnd::~CGLLightPreViewWnd() {
    m_light = nullptr;
    DeleteTree(m_root);
}

// The angles are set at each paint, so a changed direction needs no more than a redraw.
void CGLLightPreViewWnd::PrepareRoot(C3DFrame&, const CMatrix&) {
    m_light->SetLightAngles(m_direction[0], m_direction[1], m_direction[2]);
}

// The timer is only prepared here; SetAnimation starts and stops it.
CGLRotationViewWnd::CGLRotationViewWnd(QWidget* parent) : CGLPreviewWnd(parent) {
    m_timer.setInterval(kTimerMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
    SetActive(true);
}

// The order matters: OnUpdate reads the image name, then the x, y and z angles from the first four
// ids. It reads neither the fifth nor the extra one.
void CGLRotationViewWnd::ObserveRotation(const std::array<uint32_t, 5>& ids, uint32_t extraId) {
    m_rotationIds = ids;
    for (uint32_t id : ids)
        AddObservedID(id);
    AddObservedID(extraId);
}

// Read by position as well: the on/off flag, frame count, tilt, choice of range and custom range.
// Until this is called, OnUpdate keeps its defaults and the animation stays off.
void CGLRotationViewWnd::ObserveAnimation(const std::array<uint32_t, 5>& ids) {
    m_animationIds = ids;
    for (uint32_t id : ids)
        AddObservedID(id);
    m_animationObserved = true;
}

// Reads all values afresh, whichever ids changed, and leaves it to the setters to find out what
// differs.
void CGLRotationViewWnd::OnUpdate(const std::vector<uint32_t>&) {
    const CLSubject* subject = ObservedSubject();
    if (!subject)
        return;
    CString name;
    double x = 0.0, y = 0.0, z = 0.0;
    subject->GetValue(m_rotationIds[0], name);
    subject->GetValue(m_rotationIds[1], x);
    subject->GetValue(m_rotationIds[2], y);
    subject->GetValue(m_rotationIds[3], z);
    bool animate = false;
    int32_t frames = 0;
    double tilt = 0.0, customRange = 0.0;
    EITRotationOptionTyp choice = eITCRotateFullTurn;
    if (m_animationObserved) {
        subject->GetValue(m_animationIds[0], animate);
        subject->GetValue(m_animationIds[1], frames);
        subject->GetValue(m_animationIds[2], tilt);
        subject->GetValue(m_animationIds[3], choice);
        subject->GetValue(m_animationIds[4], customRange);
    }
    SetImage(name.IsEmpty() ? nullptr : CSpezExperimentsAnalyser().FindInExperiments(name));
    // Any choice other than the three named turns takes the custom range.
    const double range = choice == eITCRotateFullTurn     ? 360.0
                         : choice == eITCRotateHalfTurn   ? 180.0
                         : choice == eITCRotateQuaterTurn ? 90.0
                                                          : customRange;
    // The swing is centred on the set rotation: a half turn runs from -90 to 90 degrees.
    const double half = animate ? range / 2.0 : 0.0;
    SetRotation(float(x), float(-y), float(-z));
    SetAnimation(animate, -tilt, frames, -half, half);
    RedrawIfDirty();
}

CLSubject* CGLRotationViewWnd::ObservedSubject() const {
    return GetChangeManager() ? GetChangeManager()->GetSubject() : nullptr;
}

// Keeps the angles as they were at the press. Moves are measured from there, so nothing adds up
// from one move to the next.
void CGLRotationViewWnd::mousePressEvent(QMouseEvent* event) {
    const CLSubject* subject = ObservedSubject();
    if (event->button() != Qt::LeftButton || !subject)
        return;
    m_press = event->position().toPoint();
    subject->GetValue(m_rotationIds[1], m_pressX);
    subject->GetValue(m_rotationIds[2], m_pressY);
}

void CGLRotationViewWnd::mouseMoveEvent(QMouseEvent* event) {
    CLSubject* subject = ObservedSubject();
    if (!m_press || !subject)
        return;
    const QPoint moved = event->position().toPoint() - *m_press;
    // The view turns the tool's y angle the other way, so a drag to the right turns the box to the right.
    subject->SetValue(m_rotationIds[1], std::fmod(m_pressX + moved.y() * kDegreesPerPixel, 360.0));
    // fmod keeps the sign and stays within a full turn: from 350, a drag of 40 pixels to the left
    // gives 370, stored as 10.
    subject->SetValue(m_rotationIds[2], std::fmod(m_pressY - moved.x() * kDegreesPerPixel, 360.0));
    UpdateNow(true);
}

void CGLRotationViewWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_press.reset();
}

CGLRotationViewWnd::~CGLRotationViewWnd() {
    DeleteScene();
}

void CGLRotationViewWnd::DeleteScene() {
    DeleteTree(m_root);
}

// Images are compared by address, and the same one keeps its scene. A new one drops the old scene
// first, so null, an image that is not multidimensional or a volume that cannot be set leaves the
// view without one, but still dirty.
void CGLRotationViewWnd::SetImage(CNDAImage* image) {
    if (image == m_image)
        return;
    DeleteScene();
    m_image = image;
    m_dirty = true;
    CNDMultiDimImage* volumeImage = image ? image->AsMultiDimImage() : nullptr;
    if (!volumeImage)
        return;
    auto root = NewRoot();
    auto box = std::make_unique<C3DFrameBoundingBox>("BoundingBox");
    box->SetColor(kWhite);
    box->SetCenter(C3DVector(0, 0, 0));
    auto volume = std::make_unique<C3DFrameVolumePreView>("VolumePreView");
    volume->SetColor(kWhite);
    volume->SetScale(kVolumeSize);
    volume->SetCenter(C3DVector(0, 0, 0));
    C3DVector extent;
    if (!volume->SetVolume(volumeImage, extent, nullptr)) {
        DeleteTree(root);
        return;
    }
    // The extent is filled in by SetVolume, so the box can be sized only now. It gets the volume's
    // scale to fit around it: an extent of (1, 1, 0.5) gives a box of 2 by 2 by 1.
    box->SetSize(C3DVector(extent.x * kVolumeSize, extent.y * kVolumeSize, extent.z * kVolumeSize));
    root->AddChild(box.release());
    root->AddChild(volume.release());
    m_root = std::move(root);
}

void CGLRotationViewWnd::SetRotation(float x, float y, float z) {
    const std::array<float, 3> rotation{x, y, z};
    // Adds to the flag rather than replacing it, or a change found by SetImage would be lost.
    m_dirty = m_dirty || rotation != m_rotation;
    m_rotation = rotation;
}

void CGLRotationViewWnd::SetAnimation(bool animate, double tilt, int frames, double start, double end) {
    animate = animate && frames != 0;
    // A new tilt or range alone does not count: Turn ignores both without animation, and while the
    // timer runs the next step draws them.
    m_dirty = m_dirty || animate != m_animate;
    m_tilt = tilt;
    m_animate = animate;
    m_frames = frames;
    m_start = start;
    m_end = end;
    // A new image or rotation, or switching the animation, starts the swing over.
    if (m_dirty)
        m_angle = start;
    if (animate) {
        const double span = std::clamp(end - start, -360.0, 360.0);
        // A half turn with 9 frames moves 180 / 10 = 18 degrees a step. The clamp limits the step,
        // not the swing: a custom range of 720 with 9 frames steps by 36 but still runs from -360
        // to 360.
        const double step = span / (frames + 1);
        if (step != m_step)
            m_angle = start;
        m_step = step;
    }
    if (animate && frames >= 1) {
        // Starting a running QTimer restarts its interval, so frequent updates would keep putting
        // off the next step.
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void CGLRotationViewWnd::RedrawIfDirty() {
    if (m_dirty)
        Redraw();
    m_dirty = false;
}

void CGLRotationViewWnd::Step() {
    m_angle += m_step;
    // The end itself is still shown: steps of 18 from -90 reach 90, and the one after that returns
    // to -90.
    if (m_angle > m_end)
        m_angle = m_start;
    Redraw();
}

void CGLRotationViewWnd::Turn(CMatrix& placement) const {
    placement.RotateZ(m_rotation[2]);
    placement.RotateY(m_rotation[1]);
    placement.RotateX(m_rotation[0]);
    // Swings about the y axis tilted by m_tilt. At angle 0 the two z turns cancel out, leaving the
    // plain rotation.
    if (m_animate) {
        placement.RotateZ(-m_tilt);
        placement.RotateY(-m_angle);
        placement.RotateZ(m_tilt);
    }
}
