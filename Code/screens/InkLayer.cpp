#include "screens/InkLayer.h"

#include <cmath>

using namespace irr;

namespace {
// Quads arrive in the target's own -1..1 coordinates; nothing is transformed.
// The normal carries a blot's two weights.
const char* const PassVertex = R"(
void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = vec4(gl_Normal, 0.0);
}
)";

// Adds a blot's cover to the two sums: red the cover times the step at which the
// blot is gone, green the cover. Negative weights take it out again. (Alpha 1:
// the driver may still test alpha from an earlier material.)
const char* const AccumulateFragment = R"(
uniform sampler2D picture;
void main()
{
    float cover = texture2D(picture, gl_TexCoord[0].st).a;
    gl_FragColor = vec4(cover * gl_TexCoord[1].x, cover * gl_TexCoord[1].y, 0.0, 1.0);
}
)";

// The ink now: each blot's alpha is (gone step - now) * 5/255 of its cover, so the
// alphas sum to red - now * green. Overlapping blots mix as if equally faded.
// Written into the ink picture, once per fade step.
const char* const MixFragment = R"(
uniform sampler2D layer;
uniform float now;
uniform vec3 ink;
void main()
{
    vec2 sums = texture2D(layer, gl_TexCoord[0].st).rg;
    float cover = sums.g;
    float alpha = max(sums.r - now * cover, 0.0) * (5.0 / 255.0);
    if (cover > 1.0)
        alpha = 1.0 - pow(max(1.0 - alpha / cover, 0.0), cover);
    gl_FragColor = vec4(ink, clamp(alpha, 0.0, 1.0));
}
)";

// Every frame: the ink picture over the frame.
const char* const CompositeFragment = R"(
uniform sampler2D picture;
void main()
{
    gl_FragColor = texture2D(picture, gl_TexCoord[0].st);
}
)";

video::SMaterial passMaterial(s32 type, video::E_BLEND_FACTOR source, video::E_BLEND_FACTOR destination)
{
    video::SMaterial m;
    m.MaterialType = video::E_MATERIAL_TYPE(type);
    m.MaterialTypeParam = video::pack_textureBlendFunc(source, destination);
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

// Pixel (x, y) of a w x h target in its -1..1 coordinates.
core::vector2df ndc(float x, float y, float w, float h) { return core::vector2df(2.f * x / w - 1.f, 1.f - 2.f * y / h); }
}

class InkConstants : public video::IShaderConstantSetCallBack {
public:
    explicit InkConstants(InkLayer* layer) : m_layer(layer) {}
    void OnSetConstants(video::IMaterialRendererServices* services, s32 userData) override
    {
        const s32 unit = 0;
        if (userData == 0) {
            services->setPixelShaderConstant("picture", &unit, 1);
            return;
        }
        services->setPixelShaderConstant("layer", &unit, 1);
        const f32 now = f32(m_layer->m_step);
        services->setPixelShaderConstant("now", &now, 1);
        const f32 ink[3] = {m_layer->m_ink.r, m_layer->m_ink.g, m_layer->m_ink.b};
        services->setPixelShaderConstant("ink", ink, 3);
    }

private:
    InkLayer* m_layer;
};

InkLayer::InkLayer(video::IVideoDriver* driver) : m_driver(driver) {}

InkLayer::~InkLayer() { release(); }

void InkLayer::release()
{
    if (m_target && m_driver)
        m_driver->removeTexture(m_target);
    m_target = nullptr;
    if (m_picture && m_driver)
        m_driver->removeTexture(m_picture);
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
        // Read the picture once: its ink colour, and which cells hold ink. The
        // layer draws one colour; a picture of another colour leaves the blots
        // to the caller.
        const u32* px = picture->getColorFormat() == video::ECF_A8R8G8B8
                            ? static_cast<const u32*>(picture->lock(video::ETLM_READ_ONLY))
                            : nullptr;
        if (!px) {
            m_failed = true;
            return;
        }
        const core::dimension2du size = picture->getSize();
        const u32 pitch = picture->getPitch() / 4;
        Shape shape{picture, (size.Width + Tile - 1) / Tile, (size.Height + Tile - 1) / Tile, {}};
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
                shape.inked[size_t(y / Tile) * shape.cellsX + x / Tile] = true;
            }
        picture->unlock();
        // A picture with no ink at all draws nothing, whatever its colour.
        if (w > 0) {
            const video::SColorf colour(float(r / w / 255.0), float(g / w / 255.0), float(b / w / 255.0), 1.f);
            if (!m_inkKnown)
                m_ink = colour;
            else if (std::fabs(colour.r - m_ink.r) + std::fabs(colour.g - m_ink.g) + std::fabs(colour.b - m_ink.b) > 0.03f)
                m_failed = true;
            m_inkKnown = true;
        }
        m_shapes.push_back(shape);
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
    // Sums far from 0 lose precision with every blot added and taken out: after a
    // long stretch of ink, start the layer over from the live blots.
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
    if (m_target && m_targetSize == screen)
        return true;

    if (m_accumulateMaterial < 0) {
        video::IGPUProgrammingServices* gpu = m_driver->getGPUProgrammingServices();
        if (!gpu || !m_driver->queryFeature(video::EVDF_RENDER_TO_TARGET) ||
            !m_driver->queryFeature(video::EVDF_ARB_GLSL)) {
            m_failed = true;
            return false;
        }
        m_callback = new InkConstants(this);
        m_accumulateMaterial = gpu->addHighLevelShaderMaterial(PassVertex, "main", video::EVST_VS_1_1,
                                                               AccumulateFragment, "main", video::EPST_PS_1_1,
                                                               m_callback, video::EMT_ONETEXTURE_BLEND, 0);
        m_mixMaterial = gpu->addHighLevelShaderMaterial(PassVertex, "main", video::EVST_VS_1_1, MixFragment, "main",
                                                        video::EPST_PS_1_1, m_callback, video::EMT_SOLID, 1);
        m_compositeMaterial = gpu->addHighLevelShaderMaterial(PassVertex, "main", video::EVST_VS_1_1,
                                                              CompositeFragment, "main", video::EPST_PS_1_1,
                                                              m_callback, video::EMT_ONETEXTURE_BLEND, 0);
        if (m_accumulateMaterial < 0 || m_mixMaterial < 0 || m_compositeMaterial < 0) {
            m_failed = true;
            return false;
        }
    }
    if (m_target)
        m_driver->removeTexture(m_target);
    if (m_picture)
        m_driver->removeTexture(m_picture);
    m_target = m_driver->addRenderTargetTexture(screen, "#ink layer", video::ECF_G32R32F);
    m_picture = m_driver->addRenderTargetTexture(screen, "#ink picture", video::ECF_A8R8G8B8);
    if (!m_target || m_target->getColorFormat() != video::ECF_G32R32F || m_target->getSize() != screen ||
        !m_picture || m_picture->getSize() != screen) {
        release();
        m_failed = true;
        return false;
    }
    m_targetSize = screen;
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
            const s32 tx1 = core::min_(left + Tile - 1, s32(m_targetSize.Width) - 1) / Tile;
            const s32 ty1 = core::min_(top + Tile - 1, s32(m_targetSize.Height) - 1) / Tile;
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
    if (from >= to)
        return;
    video::SMaterial m = passMaterial(m_accumulateMaterial, video::EBF_ONE, video::EBF_ONE);
    const float w = float(m_targetSize.Width), h = float(m_targetSize.Height);
    const float sign = remove ? -1.f : 1.f;
    const video::SColor white(255, 255, 255, 255);
    core::array<video::S3DVertex> vertices;
    core::array<u16> indices;
    // One draw per run of blots sharing a picture.
    auto flush = [&](video::ITexture* picture) {
        if (!indices.size())
            return;
        m.setTexture(0, picture);
        m_driver->setMaterial(m);
        m_driver->drawIndexedTriangleList(vertices.pointer(), vertices.size(), indices.pointer(), indices.size() / 3);
        vertices.set_used(0);
        indices.set_used(0);
    };
    video::ITexture* current = blots[from].picture;
    for (size_t i = from; i < to; ++i) {
        const Blot& b = blots[i];
        countTiles(b, remove ? -1 : 1);
        if (b.picture != current || vertices.size() + 4 > 65532) {
            flush(current);
            current = b.picture;
        }
        const float gone = sign * float(b.goneAt);
        const core::vector2df a = ndc(float(b.dest.UpperLeftCorner.X), float(b.dest.UpperLeftCorner.Y), w, h);
        const core::vector2df z = ndc(float(b.dest.LowerRightCorner.X), float(b.dest.LowerRightCorner.Y), w, h);
        const u16 base = u16(vertices.size());
        vertices.push_back(video::S3DVertex(a.X, a.Y, 0, gone, sign, 0, white, 0, 0));
        vertices.push_back(video::S3DVertex(z.X, a.Y, 0, gone, sign, 0, white, 1, 0));
        vertices.push_back(video::S3DVertex(z.X, z.Y, 0, gone, sign, 0, white, 1, 1));
        vertices.push_back(video::S3DVertex(a.X, z.Y, 0, gone, sign, 0, white, 0, 1));
        const u16 quad[6] = {0, 1, 2, 0, 2, 3};
        for (u16 q : quad)
            indices.push_back(u16(base + q));
    }
    flush(current);
}

void InkLayer::buildTileQuads()
{
    m_quadVertices.set_used(0);
    m_quadIndices.set_used(0);
    m_inkedTiles = 0;
    const float w = float(m_targetSize.Width), h = float(m_targetSize.Height);
    const video::SColor white(255, 255, 255, 255);
    auto emit = [&](const Span& r) {
        const float x0 = float(r.x0 * Tile), x1 = core::min_(float(r.x1 * Tile), w);
        const float y0 = float(r.y0 * Tile), y1 = core::min_(float(r.y1 * Tile), h);
        const core::vector2df a = ndc(x0, y0, w, h), z = ndc(x1, y1, w, h);
        // The render target's rows run bottom up.
        const u16 base = u16(m_quadVertices.size());
        m_quadVertices.push_back(video::S3DVertex(a.X, a.Y, 0, 0, 0, 0, white, x0 / w, 1.f - y0 / h));
        m_quadVertices.push_back(video::S3DVertex(z.X, a.Y, 0, 0, 0, 0, white, x1 / w, 1.f - y0 / h));
        m_quadVertices.push_back(video::S3DVertex(z.X, z.Y, 0, 0, 0, 0, white, x1 / w, 1.f - y1 / h));
        m_quadVertices.push_back(video::S3DVertex(a.X, z.Y, 0, 0, 0, 0, white, x0 / w, 1.f - y1 / h));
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
    m_driver->setRenderTarget(m_target, true, false, video::SColor(0, 0, 0, 0));
    accumulate(m_blots, 0, m_blots.size(), false);
    m_drawn = m_blots.size();
    m_needsRebuild = false;
    m_tilesChanged = true;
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
    // The frame drawn so far stays; the layer is drawn into on the side, and only
    // when a blot came or went.
    if (m_needsRebuild) {
        rebuild();
        m_driver->setRenderTarget(static_cast<video::ITexture*>(nullptr), false, false);
    } else if (!m_gone.empty() || m_drawn < m_blots.size()) {
        m_driver->setRenderTarget(m_target, false, false);
        accumulate(m_gone, 0, m_gone.size(), true);
        accumulate(m_blots, m_drawn, m_blots.size(), false);
        m_gone.clear();
        m_drawn = m_blots.size();
        m_driver->setRenderTarget(static_cast<video::ITexture*>(nullptr), false, false);
    }
    if (m_tilesChanged) {
        buildTileQuads();
        m_pictureStep = -1;
    }
    if (!m_quadIndices.size())
        return true;

    // The ink changes only with a fade step or a blot: the picture of it is mixed
    // then, and a frame only lays it over.
    if (m_pictureStep != m_step) {
        m_driver->setRenderTarget(m_picture, false, false);
        // Written as it is: a blended material would also test alpha and keep the
        // old picture where the ink is gone.
        video::SMaterial mix = passMaterial(m_mixMaterial, video::EBF_ONE, video::EBF_ZERO);
        mix.BlendOperation = video::EBO_NONE;
        mix.setTexture(0, m_target);
        m_driver->setMaterial(mix);
        m_driver->drawIndexedTriangleList(m_quadVertices.pointer(), m_quadVertices.size(), m_quadIndices.pointer(),
                                          m_quadIndices.size() / 3);
        m_driver->setRenderTarget(static_cast<video::ITexture*>(nullptr), false, false);
        m_pictureStep = m_step;
    }
    video::SMaterial m = passMaterial(m_compositeMaterial, video::EBF_SRC_ALPHA, video::EBF_ONE_MINUS_SRC_ALPHA);
    m.setTexture(0, m_picture);
    m_driver->setMaterial(m);
    m_driver->drawIndexedTriangleList(m_quadVertices.pointer(), m_quadVertices.size(), m_quadIndices.pointer(),
                                      m_quadIndices.size() / 3);
    return true;
}
