#include "screens/InkLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace irr;

namespace {
// Quads arrive in the screen's own -1..1 coordinates; nothing is transformed.
const char* const PassVertex = R"(
void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

// Every frame: the ink picture over the frame. The picture holds the ink already
// weighted by its alpha, so the blend needs no multiply of its own.
const char* const CompositeFragment = R"(
uniform sampler2D picture;
void main()
{
    gl_FragColor = texture2D(picture, gl_TexCoord[0].st);
}
)";

// Overlapping ink: 1 - (1 - t)^c, with t the covers' mean fade and c their sum,
// as 1 - 2^(c log2(1 - t)). A table of log2(1 - t) over t, read between its
// entries, and one of the result over the exponent keep it to a fraction of a
// grey level without a pow a pixel.
const int LogSteps = 4096;
const int ExpPerUnit = 256, ExpUnits = 12; // 2^-12 of 255 is below half a level
struct OverlapTables {
    float log2OneMinus[LogSteps + 2];
    u8 inkOfExponent[ExpPerUnit * ExpUnits + 1];
    OverlapTables()
    {
        for (int i = 0; i <= LogSteps + 1; ++i)
            log2OneMinus[i] = float(std::log2(std::max(1.0 - double(i) / LogSteps, 1e-6)));
        for (int k = 0; k <= ExpPerUnit * ExpUnits; ++k)
            inkOfExponent[k] = u8(std::lround(255.0 * (1.0 - std::exp2(-double(k) / ExpPerUnit))));
    }
};
const OverlapTables& overlapTables()
{
    static const OverlapTables tables;
    return tables;
}

// The ink's alpha (0..255) of one pixel. cover: the sum of the blots' covers
// (255 each at most); left: the sum of cover times the fade steps each blot has
// left. A lone blot's alpha is its cover times 5/255 a step left.
inline u32 inkAlpha(s32 cover, s32 left)
{
    if (left <= 0 || cover <= 0)
        return 0;
    if (cover <= 255)
        return u32(std::min((10 * left + 255) / 510, 255));
    const OverlapTables& tables = overlapTables();
    // t = alpha / cover, both as fractions: (left * 5 / 255^2) / (cover / 255).
    const float t = float(left) / (51.f * float(cover));
    const float at = std::min(t, 1.f) * float(LogSteps);
    const int i = int(at);
    const float log2 = tables.log2OneMinus[i] + (at - float(i)) * (tables.log2OneMinus[i + 1] - tables.log2OneMinus[i]);
    const float exponent = -float(cover) / 255.f * log2 * float(ExpPerUnit);
    if (exponent >= float(ExpPerUnit * ExpUnits))
        return 255;
    return tables.inkOfExponent[int(exponent + 0.5f)];
}

video::SMaterial compositeMaterial(s32 type)
{
    video::SMaterial m;
    m.MaterialType = video::E_MATERIAL_TYPE(type);
    m.MaterialTypeParam = video::pack_textureBlendFunc(video::EBF_ONE, video::EBF_ONE_MINUS_SRC_ALPHA);
    // Without a blend operation the driver switches blending off after the
    // material renderer has switched it on.
    m.BlendOperation = video::EBO_ADD;
    m.Lighting = false;
    m.ZBuffer = video::ECFN_NEVER;
    m.ZWriteEnable = false;
    m.BackfaceCulling = false;
    m.TextureLayer[0].BilinearFilter = false;
    m.TextureLayer[0].TrilinearFilter = false;
    return m;
}

// Pixel (x, y) of a w x h screen in its -1..1 coordinates.
core::vector2df ndc(float x, float y, float w, float h) { return core::vector2df(2.f * x / w - 1.f, 1.f - 2.f * y / h); }
}

class InkConstants : public video::IShaderConstantSetCallBack {
public:
    void OnSetConstants(video::IMaterialRendererServices* services, s32) override
    {
        const s32 unit = 0;
        services->setPixelShaderConstant("picture", &unit, 1);
    }
};

InkLayer::InkLayer(video::IVideoDriver* driver) : m_driver(driver) { setInk(m_ink); }

void InkLayer::setInk(const video::SColorf& ink)
{
    m_ink = ink;
    const auto part = [](float ink, u32 alpha) { return u32(std::lround(double(ink) * alpha)); };
    for (u32 a = 0; a < 256; ++a)
        m_inkOfAlpha[a] = video::SColor(a, part(ink.r, a), part(ink.g, a), part(ink.b, a)).color;
    m_pictureStep = -1;
}

InkLayer::~InkLayer() { release(); }

void InkLayer::release()
{
    if (m_picture) {
        if (m_driver)
            m_driver->removeTexture(m_picture);
        m_picture->drop();
    }
    m_picture = nullptr;
    if (m_callback)
        m_callback->drop();
    m_callback = nullptr;
}

const InkLayer::Shape* InkLayer::shapeOf(video::ITexture* picture) const
{
    for (const Shape& s : m_shapes)
        if (s.picture == picture)
            return &s;
    return nullptr;
}

void InkLayer::add(video::ITexture* picture, const core::recti& dest)
{
    if (!picture)
        return;
    if (!m_failed && !shapeOf(picture)) {
        // Read the picture once: its cover, its ink colour, and which cells hold
        // ink. The layer draws one colour; a picture of another colour leaves the
        // blots to the caller.
        const u32* px = picture->getColorFormat() == video::ECF_A8R8G8B8
                            ? static_cast<const u32*>(picture->lock(video::ETLM_READ_ONLY))
                            : nullptr;
        if (!px) {
            m_failed = true;
            return;
        }
        const core::dimension2du size = picture->getSize();
        const u32 pitch = picture->getPitch() / 4;
        Shape shape{picture, size.Width, size.Height, {}, (size.Width + Tile - 1) / Tile, (size.Height + Tile - 1) / Tile, {}};
        shape.cover.assign(size_t(size.Width) * size.Height, 0);
        shape.inked.assign(size_t(shape.cellsX) * shape.cellsY, false);
        double r = 0, g = 0, b = 0, w = 0;
        for (u32 y = 0; y < size.Height; ++y)
            for (u32 x = 0; x < size.Width; ++x) {
                const video::SColor c(px[y * pitch + x]);
                if (c.getAlpha() == 0)
                    continue;
                const double a = c.getAlpha() / 255.0;
                r += a * c.getRed();
                g += a * c.getGreen();
                b += a * c.getBlue();
                w += a;
                shape.cover[size_t(y) * size.Width + x] = u8(c.getAlpha());
                shape.inked[size_t(y / Tile) * shape.cellsX + x / Tile] = true;
            }
        picture->unlock();
        // A picture with no ink at all draws nothing, whatever its colour.
        if (w > 0) {
            const video::SColorf colour(float(r / w / 255.0), float(g / w / 255.0), float(b / w / 255.0), 1.f);
            if (!m_inkKnown)
                setInk(colour);
            else if (std::fabs(colour.r - m_ink.r) + std::fabs(colour.g - m_ink.g) + std::fabs(colour.b - m_ink.b) > 0.03f)
                m_failed = true;
            m_inkKnown = true;
        }
        m_shapes.push_back(std::move(shape));
        m_pictureStep = -1;
    }
    if (m_blots.empty()) {
        // Nothing in the layer any more: count from 0 again, so the sums stay small.
        m_step = 0;
        m_needsRebuild = true;
    }
    m_blots.push_back(Blot{picture, dest, m_step + StepsToGone});
}

void InkLayer::fadeStep()
{
    ++m_step;
    while (!m_blots.empty() && m_blots.front().goneAt <= m_step) {
        if (m_drawn > 0) {
            m_gone.push_back(m_blots.front());
            --m_drawn;
        }
        m_blots.pop_front();
    }
    // Keep the weighted sums far from overflowing over a long stretch of ink.
    if (m_step > 3000)
        m_needsRebuild = true;
}

void InkLayer::clear()
{
    m_blots.clear();
    m_gone.clear();
    m_drawn = 0;
    m_needsRebuild = true;
}

bool InkLayer::prepare()
{
    if (m_failed || !m_driver)
        return false;
    const core::dimension2du screen = m_driver->getScreenSize();
    if (m_picture && m_screen == screen)
        return true;

    if (m_compositeMaterial < 0) {
        video::IGPUProgrammingServices* gpu = m_driver->getGPUProgrammingServices();
        if (!gpu || !m_driver->queryFeature(video::EVDF_ARB_GLSL)) {
            m_failed = true;
            return false;
        }
        m_callback = new InkConstants();
        m_compositeMaterial = gpu->addHighLevelShaderMaterial(PassVertex, "main", video::EVST_VS_1_1,
                                                              CompositeFragment, "main", video::EPST_PS_1_1,
                                                              m_callback, video::EMT_ONETEXTURE_BLEND, 0);
        if (m_compositeMaterial < 0) {
            m_failed = true;
            return false;
        }
    }
    if (m_picture) {
        m_driver->removeTexture(m_picture);
        m_picture->drop();
        m_picture = nullptr;
    }
    // Mip maps would be made again at every upload, and never read.
    const bool mipMaps = m_driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    m_picture = m_driver->addTexture(screen, "#ink picture", video::ECF_A8R8G8B8);
    m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
    // Held, so that a level change, which takes the textures nobody else holds,
    // leaves it.
    if (m_picture)
        m_picture->grab();
    if (!m_picture || m_picture->getColorFormat() != video::ECF_A8R8G8B8 ||
        m_picture->getSize().Width < screen.Width || m_picture->getSize().Height < screen.Height) {
        release();
        m_failed = true;
        return false;
    }
    m_screen = screen;
    m_pictureWidth = m_picture->getSize().Width;
    m_pictureHeight = m_picture->getSize().Height;
    m_cover.assign(size_t(screen.Width) * screen.Height, 0);
    m_weighted.assign(m_cover.size(), 0);
    m_tilesX = (screen.Width + Tile - 1) / Tile;
    m_tilesY = (screen.Height + Tile - 1) / Tile;
    m_needsRebuild = true;
    return true;
}

void InkLayer::countTiles(const Blot& blot, int delta)
{
    const Shape* shape = shapeOf(blot.picture);
    if (!shape)
        return;
    const s32 x0 = blot.dest.UpperLeftCorner.X, y0 = blot.dest.UpperLeftCorner.Y;
    for (u32 cy = 0; cy < shape->cellsY; ++cy)
        for (u32 cx = 0; cx < shape->cellsX; ++cx) {
            if (!shape->inked[size_t(cy) * shape->cellsX + cx])
                continue;
            // The cell's pixels on the screen, and the tiles they fall on (up to four).
            const s32 left = x0 + s32(cx) * Tile, top = y0 + s32(cy) * Tile;
            const s32 tx0 = core::max_(left, 0) / Tile, ty0 = core::max_(top, 0) / Tile;
            const s32 tx1 = core::min_(left + Tile - 1, s32(m_screen.Width) - 1) / Tile;
            const s32 ty1 = core::min_(top + Tile - 1, s32(m_screen.Height) - 1) / Tile;
            for (s32 ty = ty0; ty <= ty1; ++ty)
                for (s32 tx = tx0; tx <= tx1; ++tx) {
                    u16& n = m_tileCounts[size_t(ty) * m_tilesX + size_t(tx)];
                    n = u16(s32(n) + delta);
                }
        }
    m_tilesChanged = true;
}

void InkLayer::accumulate(const std::deque<Blot>& blots, size_t from, size_t to, bool remove)
{
    const s32 sw = s32(m_screen.Width), sh = s32(m_screen.Height);
    for (size_t i = from; i < to; ++i) {
        const Blot& b = blots[i];
        const Shape* shape = shapeOf(b.picture);
        if (!shape)
            continue;
        countTiles(b, remove ? -1 : 1);
        const s32 sign = remove ? -1 : 1;
        const s32 dx0 = b.dest.UpperLeftCorner.X, dy0 = b.dest.UpperLeftCorner.Y;
        const s32 dw = b.dest.getWidth(), dh = b.dest.getHeight();
        if (dw <= 0 || dh <= 0)
            continue;
        // Each screen pixel takes the picture's pixel under its centre, as a
        // picture drawn without filtering.
        for (s32 y = core::max_(dy0, 0); y < core::min_(dy0 + dh, sh); ++y) {
            const u32 sy = u32((s64(y - dy0) * 2 + 1) * shape->height / (s64(dh) * 2));
            const u8* row = &shape->cover[size_t(sy) * shape->width];
            s32* cover = &m_cover[size_t(y) * sw];
            s32* weighted = &m_weighted[size_t(y) * sw];
            const bool sameWidth = u32(dw) == shape->width;
            for (s32 x = core::max_(dx0, 0); x < core::min_(dx0 + dw, sw); ++x) {
                const u32 sx = sameWidth ? u32(x - dx0) : u32((s64(x - dx0) * 2 + 1) * shape->width / (s64(dw) * 2));
                const s32 a = row[sx];
                if (!a)
                    continue;
                cover[x] += sign * a;
                weighted[x] += sign * a * b.goneAt;
            }
        }
    }
    if (from < to)
        m_pictureStep = -1;
}

void InkLayer::buildTileQuads()
{
    m_quadVertices.set_used(0);
    m_quadIndices.set_used(0);
    m_inkedTiles = 0;
    const float w = float(m_screen.Width), h = float(m_screen.Height);
    const float pw = float(m_pictureWidth), ph = float(m_pictureHeight);
    const video::SColor white(255, 255, 255, 255);
    auto emit = [&](const Span& r) {
        const float x0 = float(r.x0 * Tile), x1 = core::min_(float(r.x1 * Tile), w);
        const float y0 = float(r.y0 * Tile), y1 = core::min_(float(r.y1 * Tile), h);
        const core::vector2df a = ndc(x0, y0, w, h), z = ndc(x1, y1, w, h);
        const u16 base = u16(m_quadVertices.size());
        m_quadVertices.push_back(video::S3DVertex(a.X, a.Y, 0, 0, 0, 0, white, x0 / pw, y0 / ph));
        m_quadVertices.push_back(video::S3DVertex(z.X, a.Y, 0, 0, 0, 0, white, x1 / pw, y0 / ph));
        m_quadVertices.push_back(video::S3DVertex(z.X, z.Y, 0, 0, 0, 0, white, x1 / pw, y1 / ph));
        m_quadVertices.push_back(video::S3DVertex(a.X, z.Y, 0, 0, 0, 0, white, x0 / pw, y1 / ph));
        const u16 quad[6] = {0, 1, 2, 0, 2, 3};
        for (u16 q : quad)
            m_quadIndices.push_back(u16(base + q));
    };
    // Runs of inked tiles in a row; a run spanning the same columns as one in the
    // row above grows that one downwards. Software rasterisers fill a few large
    // rectangles much faster than many thin strips of the same area.
    m_open.clear();
    for (u32 ty = 0; ty < m_tilesY; ++ty) {
        m_row.clear();
        for (u32 tx = 0; tx < m_tilesX;) {
            if (!m_tileCounts[size_t(ty) * m_tilesX + tx]) {
                ++tx;
                continue;
            }
            u32 end = tx;
            while (end < m_tilesX && m_tileCounts[size_t(ty) * m_tilesX + end])
                ++end;
            m_inkedTiles += end - tx;
            m_row.push_back(Span{tx, end, ty, ty + 1});
            tx = end;
        }
        // Both lists run left to right: match them in one pass.
        size_t o = 0, kept = 0;
        for (Span& run : m_row) {
            while (o < m_open.size() && m_open[o].x0 < run.x0)
                emit(m_open[o++]);
            if (o < m_open.size() && m_open[o].x0 == run.x0 && m_open[o].x1 == run.x1)
                run.y0 = m_open[o++].y0;
            m_row[kept++] = run;
        }
        while (o < m_open.size())
            emit(m_open[o++]);
        m_open.swap(m_row);
    }
    for (const Span& r : m_open)
        emit(r);
    m_tilesChanged = false;
}

void InkLayer::rebuild()
{
    for (Blot& b : m_blots)
        b.goneAt -= m_step;
    m_step = 0;
    m_gone.clear();
    m_tileCounts.assign(size_t(m_tilesX) * m_tilesY, 0);
    std::fill(m_cover.begin(), m_cover.end(), 0);
    std::fill(m_weighted.begin(), m_weighted.end(), 0);
    accumulate(m_blots, 0, m_blots.size(), false);
    m_drawn = m_blots.size();
    m_needsRebuild = false;
    m_tilesChanged = true;
    m_pictureStep = -1;
}

void InkLayer::mix()
{
    // Written straight into the picture's memory: every pixel of every inked tile
    // is written, and no other pixel is ever drawn.
    u8* px = static_cast<u8*>(m_picture->lock(video::ETLM_WRITE_ONLY));
    if (!px) {
        m_failed = true;
        return;
    }
    const u32 pitch = m_picture->getPitch();
    const u32 sw = m_screen.Width, sh = m_screen.Height;
    for (u32 ty = 0; ty < m_tilesY; ++ty) {
        const u16* counts = &m_tileCounts[size_t(ty) * m_tilesX];
        const u32 y0 = ty * Tile, y1 = core::min_(y0 + Tile, sh);
        for (u32 tx = 0; tx < m_tilesX;) {
            if (!counts[tx]) {
                ++tx;
                continue;
            }
            u32 end = tx;
            while (end < m_tilesX && counts[end])
                ++end;
            const u32 x0 = tx * Tile, x1 = core::min_(end * Tile, sw);
            for (u32 y = y0; y < y1; ++y) {
                const s32* cover = &m_cover[size_t(y) * sw];
                const s32* weighted = &m_weighted[size_t(y) * sw];
                u32* out = reinterpret_cast<u32*>(px + size_t(y) * pitch);
                // Most ink is solid, so neighbours mostly hold the same sums.
                s32 lastCover = 0, lastWeighted = 0;
                u32 last = m_inkOfAlpha[0];
                for (u32 x = x0; x < x1; ++x) {
                    if (cover[x] != lastCover || weighted[x] != lastWeighted) {
                        lastCover = cover[x];
                        lastWeighted = weighted[x];
                        last = m_inkOfAlpha[inkAlpha(lastCover, lastWeighted - m_step * lastCover)];
                    }
                    out[x] = last;
                }
            }
            tx = end;
        }
    }
    m_picture->unlock();
    ++m_mixes;
}

bool InkLayer::draw()
{
    if (m_blots.empty()) {
        // Nothing to draw; the layer is emptied when the next blot comes.
        m_gone.clear();
        m_drawn = 0;
        m_inkedTiles = 0;
        return !m_failed;
    }
    if (!prepare())
        return false;
    // The sums change only when a blot came or went.
    if (m_needsRebuild) {
        rebuild();
    } else if (!m_gone.empty() || m_drawn < m_blots.size()) {
        accumulate(m_gone, 0, m_gone.size(), true);
        accumulate(m_blots, m_drawn, m_blots.size(), false);
        m_gone.clear();
        m_drawn = m_blots.size();
    }
    if (m_tilesChanged) {
        buildTileQuads();
        m_pictureStep = -1;
    }
    if (!m_quadIndices.size())
        return true;

    // The ink changes only with a fade step or a blot: the picture of it is mixed
    // and uploaded then, and a frame only lays it over.
    if (m_pictureStep != m_step) {
        mix();
        if (m_failed)
            return false;
        m_pictureStep = m_step;
    }
    video::SMaterial m = compositeMaterial(m_compositeMaterial);
    m.setTexture(0, m_picture);
    m_driver->setMaterial(m);
    m_driver->drawIndexedTriangleList(m_quadVertices.pointer(), m_quadVertices.size(), m_quadIndices.pointer(),
                                      m_quadIndices.size() / 3);
    return true;
}
