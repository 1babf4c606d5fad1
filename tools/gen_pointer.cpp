// Generates the mouse pointer picture "Models/House/Particles/pointer.png": an
// inky arrow with a light rim. The top two rows stay empty; the game draws the
// picture from its third row with its top-left corner on the cursor.
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>

namespace {

// Coverage of a point by a triangle, softened over about a pixel at the edges.
float triangle(float x, float y, const float* p)
{
    float d = 1e9f;
    for (int i = 0; i < 3; ++i) {
        float ax = p[2 * i], ay = p[2 * i + 1], bx = p[2 * ((i + 1) % 3)], by = p[2 * ((i + 1) % 3) + 1];
        float ex = bx - ax, ey = by - ay, len = std::sqrt(ex * ex + ey * ey);
        // Signed distance to the edge; the points run clockwise in picture space.
        d = std::fmin(d, ((x - ax) * ey - (y - ay) * ex) / len);
    }
    return std::fmax(0.f, std::fmin(1.f, d + 0.5f));
}

}

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Models/House/Particles");
    if (dir.empty())
        return 1;

    tool::Image img(32, 34);
    const float rim[] = {1.f, 2.f, 1.f, 30.f, 21.f, 21.f};
    const float ink[] = {3.f, 6.f, 3.f, 25.f, 16.f, 19.5f};
    for (int y = 2; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            img.blend(x, y, 0xfff4ead2u, triangle(fx, fy, rim));
            img.blend(x, y, 0xff1c2a3au, triangle(fx, fy, ink));
        }
    // The tail, the way a soft limb would draw it.
    img.capsule(9.f, 20.f, 15.f, 31.f, 3.2f, 0xfff4ead2u);
    img.capsule(9.f, 20.f, 15.f, 31.f, 1.6f, 0xff1c2a3au);
    return tool::writePng(dir + "/pointer.png", img) ? 0 : 1;
}
