// Generates the bitmap GUI fonts from a free TrueType font: "Font/tidelin16.xml"
// (the GUI's default) and "Font/Resolutions.xml" (the window size beside the
// options view's resolution slider), each with its page picture.
#include "ToolUtil.h"

#include <cstdio>
#include <string>

namespace {
// Escapes the five XML-special characters so the c attribute, written inside double quotes, stays
// well-formed.
std::string xmlChar(unsigned c)
{
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    default: return std::string(1, char(c));
    }
}

bool makeFont(const std::string& contentDir, const std::string& name, int pixelHeight, bool bold)
{
    tool::GlyphRenderer fr;
    if (!fr.open(tool::dejaVuFont(bold), pixelHeight))
        return false;
    // One 256 by 256 page holds every glyph, and pad leaves a one-pixel gap between cells; the
    // page starts white at zero alpha.
    const int pageW = 256, pageH = 256, pad = 1;
    tool::Image page(pageW, pageH, 0x00ffffffu);
    const int lineH = fr.lineHeight();
    std::string xml = "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n";
    xml += "<Texture index=\"0\" filename=\"" + name + "0.png\" hasAlpha=\"true\" />\n";
    int penX = pad, penY = pad;
    tool::Glyph g;
    // Printable ASCII only; a code the renderer cannot draw gets no entry in the XML.
    for (unsigned c = 32; c < 127; ++c) {
        if (!fr.render(c, g))
            continue;
        // The cell spans the ink and the advance; under- and overhang put the pen back.
        int x0 = g.left < 0 ? g.left : 0;
        int x1 = g.left + g.width > g.advance ? g.left + g.width : g.advance;
        // Example: left -1, width 8 and advance 6 give x0 -1, x1 7 and a cell 8 wide.
        int cellW = x1 - x0;
        if (penX + cellW + pad > pageW) {
            penX = pad;
            penY += lineH + pad;
        }
        // There is no second page, so running off the bottom fails the whole font.
        if (penY + lineH + pad > pageH) {
            std::fprintf(stderr, "font page too small for %s\n", name.c_str());
            return false;
        }
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                // penY plus the ascender is the baseline; glyph rows that fall outside the line
                // height are dropped.
                int px = penX + (g.left - x0) + x, py = penY + fr.ascender() - g.top + y;
                if (py >= penY && py < penY + lineH)
                    page.blend(px, py, 0xffffffffu, float(g.coverage[size_t(y) * size_t(g.width) + size_t(x)]) / 255.f);
            }
        char line[160];
        // u is x0 and o is advance minus x1, so the example above gives u -1 and o -1.
        std::snprintf(line, sizeof line, "<c c=\"%s\" r=\"%d,%d,%d,%d\" u=\"%d\" o=\"%d\" />\n",
                      xmlChar(c).c_str(), penX, penY, penX + cellW, penY + lineH, x0, g.advance - x1);
        xml += line;
        penX += cellW + pad;
    }
    xml += "</font>\n";

    std::string dir = contentDir + "/Font";
    if (!tool::makeDirs(dir))
        return false;
    if (!tool::writePng(dir + "/" + name + "0.png", page))
        return false;
    FILE* f = std::fopen((dir + "/" + name + ".xml").c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
    // fclose runs even after a short fwrite, and both must succeed.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    // The second font is only made if the first one succeeded.
    const bool ok = makeFont(argv[1], "tidelin16", 16, false) && makeFont(argv[1], "Resolutions", 22, true);
    return ok ? 0 : 1;
}
