#pragma once
// The game screen's ink blots drawn as one layer, so a frame costs the same with
// one blot or a hundred. Every blot fades by the same steps (5 of 255 alpha each
// 0.05 s), so the layer keeps two whole-number sums per screen pixel: the blot
// cover, and the cover weighted by the fade step at which the blot is gone. The
// ink at any later step is the second sum minus that step times the first. At
// each fade step the inked part of the screen is mixed from the sums into an ink
// picture, uploaded once, which every frame lays over what it drew with one
// blend. A blot costs one pass over its pixels when it comes and one when it is
// gone. Where blots overlap, the layer mixes them as equally faded ink: exact for
// blots of one age, close for the others.
#include <irrlicht.h>

#include <deque>
#include <vector>

class InkLayer {
public:
    explicit InkLayer(irr::video::IVideoDriver* driver);
    ~InkLayer();

    // A new blot, at full ink now.
    void add(irr::video::ITexture* picture, const irr::core::recti& dest);
    // One fade step of every blot; blots faded out leave the layer.
    void fadeStep();
    // Every blot leaves the layer at once.
    void clear();
    // Draws the ink over the frame. False when this driver cannot keep the layer
    // (no shaders) or the pictures are not of one ink colour: the caller then
    // draws the blots itself.
    bool draw();
    // Blots in the layer.
    size_t count() const { return m_blots.size(); }
    // Screen tiles the last drawn frame composited.
    size_t inkedTiles() const { return m_inkedTiles; }
    // Times the ink picture was mixed and uploaded.
    size_t mixes() const { return m_mixes; }

    // Fade steps from full ink to gone: 250 down to 0 in steps of 5.
    static const int StepsToGone = 50;
    // Side of a screen tile and of a picture cell, in pixels.
    static const int Tile = 32;

private:
    struct Blot {
        irr::video::ITexture* picture;
        irr::core::recti dest;
        irr::s32 goneAt; // the fade step at which the blot is gone
    };
    // What the layer knows of a picture: its cover, and which of its cells hold ink.
    struct Shape {
        irr::video::ITexture* picture;
        irr::u32 width, height;
        std::vector<irr::u8> cover; // alpha, row by row
        irr::u32 cellsX, cellsY;
        std::vector<bool> inked;
    };

    bool prepare();
    void release();
    // The ink colour, and the picture's pixel for each alpha of it.
    void setInk(const irr::video::SColorf& ink);
    const Shape* shapeOf(irr::video::ITexture* picture) const;
    // Adds blots to the sums, or takes away what they added, and counts them on
    // the screen tiles their ink touches.
    void accumulate(const std::deque<Blot>& blots, size_t from, size_t to, bool remove);
    void countTiles(const Blot& blot, int delta);
    // The quads over the tiles that hold ink: runs of tiles in a row, joined
    // with the same run in the rows below.
    void buildTileQuads();
    // Empties the sums and puts the live blots back, counting steps from 0 again.
    void rebuild();
    // The ink picture of the inked tiles at the current step, uploaded.
    void mix();

    irr::video::IVideoDriver* m_driver;
    irr::video::ITexture* m_picture = nullptr; // the ink as last mixed, alpha-weighted
    irr::core::dimension2du m_screen{0, 0};
    irr::u32 m_pictureWidth = 0, m_pictureHeight = 0;
    irr::s32 m_pictureStep = -1; // the fade step it shows; -1 when out of date
    irr::s32 m_compositeMaterial = -1;
    irr::video::IShaderConstantSetCallBack* m_callback = nullptr;
    bool m_failed = false;
    bool m_needsRebuild = true;
    irr::s32 m_step = 0;      // fade steps since the layer was last rebuilt
    std::deque<Blot> m_blots; // oldest first
    size_t m_drawn = 0;       // m_blots[0 .. m_drawn) are in the sums
    std::deque<Blot> m_gone;  // out of m_blots, still to be taken out of the sums
    irr::video::SColorf m_ink{0.f, 0.f, 0.f, 1.f};
    bool m_inkKnown = false;
    std::vector<Shape> m_shapes;
    // Per screen pixel: the sum of covers (0..255 each) and of cover times gone step.
    std::vector<irr::s32> m_cover, m_weighted;
    irr::u32 m_inkOfAlpha[256] = {};  // the picture's pixel for each alpha
    irr::u32 m_tilesX = 0, m_tilesY = 0;
    std::vector<irr::u16> m_tileCounts; // blots whose ink touches each tile
    bool m_tilesChanged = true;
    struct Span {
        irr::u32 x0, x1, y0, y1; // tiles [x0, x1) x [y0, y1)
    };
    std::vector<Span> m_open, m_row; // reused between builds
    irr::core::array<irr::video::S3DVertex> m_quadVertices;
    irr::core::array<irr::u16> m_quadIndices;
    size_t m_inkedTiles = 0;
    size_t m_mixes = 0;
    friend class InkConstants;
};
