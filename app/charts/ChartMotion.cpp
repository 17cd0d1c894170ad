/*
 * Animates a chart by adding up whole drawings at changing weights. start() turns what is on
 * screen into sources, whose counts blend toward the new chart, or into leaving drawings, which
 * fade out. The animation then feeds advance(), which lays out the blended marks and calls the
 * frame callback, and layers() gives the drawings with their weights. Stored weights and shares
 * date from the start of the move; m_progress brings them up to date.
 */
#include "charts/ChartMotion.h"

#include <QVariantAnimation>

#include <algorithm>
#include <typeinfo>

#include "charts/ChartPainter.h"

namespace corvel {

namespace {

/// A drawing at less than this weight no longer shows.
constexpr double unseen = 1.0 / 512;
/// The most drawings of another kind fading out, and the most drawings of the chart shown on their
/// way: changes that come faster than the move let go of the faintest.
constexpr std::size_t mostLeaving = 3;
constexpr std::size_t mostSources = 3;

bool sameKind(const ChartPainter& a, const ChartPainter& b)
{
    // This compares the objects' real classes, so the two painters a BarChartKind can make count
    // as different kinds.
    return typeid(a) == typeid(b);
}

} // namespace

ChartMotion::ChartMotion(Motion motion, std::function<void()> frame, QObject* parent)
    : QObject(parent)
    , m_frame(std::move(frame))
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(motion.milliseconds);
    m_animation->setEasingCurve(motion.easing);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { advance(value.toDouble()); });
    // Qt sends this when the end is reached, not when a move is cut short, so begin() can restart
    // the animation on the way.
    connect(m_animation, &QVariantAnimation::finished, this, [this] { stop(); });
}

ChartMotion::~ChartMotion() = default;

// `shown` must not be null, nor `previous` when no move runs. During a move `previous` is ignored,
// because m_shown and the sources already describe what is on screen.
void ChartMotion::start(std::shared_ptr<ChartPainter> previous, std::shared_ptr<ChartPainter> shown)
{
    if (!running()) {
        m_leaving.clear();
        m_sources.assign(1, Source{});
        m_shown = std::move(previous);
    }
    // What is drawn now stays as it is drawn: what fades out at the weight it has reached, the chart
    // shown with the rest.
    double leaving = 0;
    for (Leaving& drawing : m_leaving) {
        // Progress goes back to 0 in begin(), so what it has done so far is written into the
        // weight: 0.5 at progress 0.4 becomes 0.3, which leaves 0.7 for the chart shown.
        drawing.weight *= 1 - m_progress;
        leaving += drawing.weight;
    }
    // Taken before the sources are replaced, and while m_progress still belongs to the old move.
    std::vector<std::pair<std::optional<ChartScene>, double>> drawings = drawn();
    if (sameKind(*m_shown, *shown)) {
        const ChartScene to = shown->scene();
        m_sources.clear();
        for (auto& [scene, share] : drawings) {
            m_sources.push_back({ChartBlend(scene ? std::move(*scene) : m_shown->scene(), to), share, {}, {}});
        }
    } else {
        for (auto& [scene, share] : drawings) {
            m_leaving.push_back({m_shown, std::move(scene), {}, (1 - leaving) * share});
        }
        m_sources.assign(1, Source{});
    }
    // Replaced only now, since the code above needs the old painter and its scene.
    m_shown = std::move(shown);
    trim();
    layOutLeaving();
    begin();
}

std::vector<std::pair<std::optional<ChartScene>, double>> ChartMotion::drawn() const
{
    std::vector<std::pair<std::optional<ChartScene>, double>> drawings;
    for (const Source& source : m_sources) {
        if (!source.blend) {
            drawings.emplace_back(std::nullopt, source.share);
        } else if (!source.blend->reorders()) {
            drawings.emplace_back(source.blend->at(m_progress, false), source.share);
        } else {
            // A reordering source counts as two drawings, so repeated interruptions would keep
            // multiplying the sources if trim() did not limit them.
            drawings.emplace_back(source.blend->at(m_progress, false), source.share * (1 - m_progress));
            drawings.emplace_back(source.blend->at(m_progress, true), source.share * m_progress);
        }
    }
    return drawings;
}

void ChartMotion::trim()
{
    std::erase_if(m_leaving, [](const Leaving& drawing) { return drawing.weight < unseen; });
    if (m_leaving.size() > mostLeaving) {
        std::stable_sort(
            m_leaving.begin(), m_leaving.end(), [](const Leaving& a, const Leaving& b) { return a.weight > b.weight; });
        m_leaving.resize(mostLeaving);
    }
    std::erase_if(m_sources, [](const Source& source) { return source.share < unseen; });
    std::stable_sort(
        m_sources.begin(), m_sources.end(), [](const Source& a, const Source& b) { return a.share > b.share; });
    m_sources.resize(std::min(m_sources.size(), mostSources));
    double shares = 0;
    for (const Source& source : m_sources) {
        shares += source.share;
    }
    // Shares are scaled back to a sum of 1: of four at 0.25 three stay, each at 1/3. The sum
    // cannot be 0, as at most six shares adding up to 1 come in and they cannot all be below the
    // threshold. Leaving weights need no scaling, because layers() gives the chart shown whatever
    // they leave over.
    for (Source& source : m_sources) {
        source.share /= shares;
    }
}

void ChartMotion::layOutLeaving()
{
    for (Leaving& drawing : m_leaving) {
        // A drawing without a scene uses its painter's own marks, which layout() already renews.
        if (drawing.scene) {
            drawing.marks = drawing.painter->marksOf(*drawing.scene);
        }
    }
}

void ChartMotion::begin()
{
    m_animation->stop();
    advance(0);
    m_animation->start();
}

void ChartMotion::stop()
{
    m_animation->stop();
    m_progress = 1;
    // Cleared before the callback, which then finds layers() empty.
    m_leaving.clear();
    m_sources.clear();
    m_shown.reset();
    m_frame();
}

void ChartMotion::retarget(const QRectF& rect)
{
    if (!running()) {
        return;
    }
    for (const Leaving& drawing : m_leaving) {
        drawing.painter->layout(rect);
    }
    layOutLeaving();
    // What the chart shows can depend on where it lies (the over-time grid folds its oldest columns).
    const ChartScene to = m_shown->scene();
    for (Source& source : m_sources) {
        if (source.blend) {
            // Copied out first, because emplace() destroys the old blend before it builds the new
            // one.
            ChartScene from = source.blend->from();
            source.blend.emplace(std::move(from), to);
        }
    }
    advance(m_progress);
}

bool ChartMotion::running() const
{
    return m_animation->state() != QAbstractAnimation::Stopped;
}

std::vector<ChartLayer> ChartMotion::layers() const
{
    std::vector<ChartLayer> layers;
    if (!m_shown) {
        return layers;
    }
    double leaving = 0;
    for (const Leaving& drawing : m_leaving) {
        const double weight = drawing.weight * (1 - m_progress);
        leaving += weight;
        layers.push_back({drawing.painter.get(), drawing.scene ? &drawing.marks : &drawing.painter->marks(), weight});
    }
    // A leaving weight of 0.6 at progress 0.5 counts 0.3, so the chart shown gets 0.7; a single
    // reordering source splits that into 0.35 and 0.35.
    const double shown = 1 - leaving;
    for (const Source& source : m_sources) {
        const double weight = shown * source.share;
        if (!source.blend) {
            layers.push_back({m_shown.get(), &m_shown->marks(), weight});
        } else if (!source.blend->reorders()) {
            layers.push_back({m_shown.get(), &source.marks, weight});
        } else {
            layers.push_back({m_shown.get(), &source.marks, weight * (1 - m_progress)});
            layers.push_back({m_shown.get(), &source.newOrderMarks, weight * m_progress});
        }
    }
    std::erase_if(layers, [](const ChartLayer& layer) { return layer.weight < unseen; });
    return layers;
}

void ChartMotion::advance(double progress)
{
    m_progress = progress;
    for (Source& source : m_sources) {
        // Without a blend the painter's own marks are drawn, and these do not change with
        // progress.
        if (!source.blend) {
            continue;
        }
        source.marks = m_shown->marksOf(source.blend->at(progress, false));
        if (source.blend->reorders()) {
            source.newOrderMarks = m_shown->marksOf(source.blend->at(progress, true));
        }
    }
    m_frame();
}

} // namespace corvel
