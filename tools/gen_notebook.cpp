// Generates the pause notebook's pictures:
//   Screens/Backgrounds/NotebookBlank1600.png  the open notebook (1600x1200, see-through around it)
//   Screens/Backgrounds/Check.png, ConfirmRestart.png
//   Screens/Backgrounds/PausePages/   the right-hand pages: a to-do page per room, the master
//                                     plan, the final mission, the map, the story pages, the
//                                     options page and the mission-complete page
//   Screens/Buttons/Pause/            the tabs, the left-hand buttons and the Controls button
//   Screens/Buttons/inGameOptions/    the option widgets of the options page
// Everything is authored for a 1200-high screen (the dialog for 768). A to-do page lists the
// objectives its level names, so a room and its page never disagree; a level not written yet
// gets the room's goal from the story.
#include "ToolUtil.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::uint32_t Ink = 0xff1f2a44u;
const std::uint32_t RedInk = 0xffb0302au;
const std::uint32_t Pencil = 0xff5a6470u;
const std::uint32_t Paper = 0xfffbf6e9u;
const std::uint32_t Rule = 0x55789ac8u;

// A right-hand page: drawn at (800, 216) of the 1600x1200 notebook.
const int PageW = 700, PageH = 880;
// The tick rows of the game's notebook, in page pixels (the tick is 70x70 at x 40).
const int TickRows[5] = {234, 372, 504, 648, 780};
const int TickX = 40, TickSize = 70;

std::string g_root;
std::string g_levels;
bool g_ok = true;

void save(const std::string& rel, const tool::Image& img) { g_ok = tool::writePngAt(g_root, rel, img) && g_ok; }

// ---------------------------------------------------------------- text

struct Pen {
    tool::GlyphRenderer font;
    bool ok = false;
    bool cut = false; // the last wrap left words out
    Pen(bool serif, bool bold, int px) { ok = font.open(serif ? tool::dejaVuSerifFont(bold) : tool::dejaVuFont(bold), px); }
    // Marks the last line written as shortened, for the layout check.
    void markCut(tool::Image& img)
    {
        if (cut && !img.texts.empty())
            img.texts.back().cut = true;
    }
    int write(tool::Image& img, int x, int baseline, const std::string& text, std::uint32_t c)
    {
        return ok ? font.drawText(img, x, baseline, text, c) : x;
    }
    int width(const std::string& text) { return ok ? font.textWidth(text) : 0; }
    void centred(tool::Image& img, int baseline, const std::string& text, std::uint32_t c)
    {
        write(img, (img.w - width(text)) / 2, baseline, text, c);
    }
    // Words wrapped to maxWidth; at most maxLines lines, the last one cut short with "...".
    std::vector<std::string> wrap(const std::string& text, int maxWidth, size_t maxLines)
    {
        std::vector<std::string> lines;
        std::string line, word;
        auto flush = [&]() {
            if (word.empty())
                return;
            std::string tryLine = line.empty() ? word : line + " " + word;
            if (width(tryLine) <= maxWidth || line.empty()) {
                line = tryLine;
            } else {
                lines.push_back(line);
                line = word;
            }
            word.clear();
        };
        for (char c : text) {
            if (c == ' ')
                flush();
            else
                word += c;
        }
        flush();
        if (!line.empty())
            lines.push_back(line);
        cut = lines.size() > maxLines;
        if (cut) {
            lines.resize(maxLines);
            std::string& last = lines.back();
            while (!last.empty() && width(last + "...") > maxWidth)
                last.pop_back();
            last += "...";
        }
        return lines;
    }
    // A paragraph from (x, baseline); returns the baseline after it.
    int paragraph(tool::Image& img, int x, int baseline, int maxWidth, int lineStep, const std::string& text,
                  std::uint32_t c, size_t maxLines = 40)
    {
        for (const std::string& l : wrap(text, maxWidth, maxLines)) {
            write(img, x, baseline, l, c);
            baseline += lineStep;
        }
        markCut(img);
        return baseline;
    }
};

// ---------------------------------------------------------------- drawing

void fillRect(tool::Image& img, float x0, float y0, float x1, float y1, std::uint32_t c)
{
    for (int y = int(y0); y < int(y1); ++y)
        for (int x = int(x0); x < int(x1); ++x)
            img.blend(x, y, c, 1.f);
}

// A rounded rectangle, filled.
void roundRect(tool::Image& img, float x0, float y0, float x1, float y1, float r, std::uint32_t c)
{
    for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y)
        for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float cx = std::fmin(std::fmax(px, x0 + r), x1 - r);
            float cy = std::fmin(std::fmax(py, y0 + r), y1 - r);
            float d = std::hypot(px - cx, py - cy);
            img.blend(x, y, c, std::fmin(1.f, r + 0.5f - d));
        }
}

// A box outline as four strokes.
void boxOutline(tool::Image& img, float x0, float y0, float x1, float y1, float t, std::uint32_t c)
{
    img.capsule(x0, y0, x1, y0, t, c);
    img.capsule(x1, y0, x1, y1, t, c);
    img.capsule(x1, y1, x0, y1, t, c);
    img.capsule(x0, y1, x0, y0, t, c);
}

// A slightly wobbly underline, as drawn by hand.
void underline(tool::Image& img, float x0, float x1, float y, float t, std::uint32_t c)
{
    float px = x0, py = y;
    for (int i = 1; i <= 24; ++i) {
        float x = x0 + (x1 - x0) * float(i) / 24.f;
        float yy = y + std::sin(float(i) * 0.9f) * t * 0.6f;
        img.capsule(px, py, x, yy, t, c);
        px = x;
        py = yy;
    }
}

// A tick mark in a box of the given size at (x, y).
void tick(tool::Image& img, float x, float y, float size, float t, std::uint32_t c)
{
    img.capsule(x + size * 0.15f, y + size * 0.55f, x + size * 0.4f, y + size * 0.82f, t, c);
    img.capsule(x + size * 0.4f, y + size * 0.82f, x + size * 0.88f, y + size * 0.12f, t, c);
}

// Faint ruled lines across a page, under the writing.
void ruled(tool::Image& img, int top, int step)
{
    for (int y = top; y < img.h - 10; y += step)
        for (int x = 10; x < img.w - 10; ++x)
            img.blend(x, y, Rule, 1.f);
}

// ---------------------------------------------------------------- level objectives

struct Objective {
    std::string name, description;
};

// The objectives of a level file's level info, in their numbers' order; false when the
// file cannot be read or names none.
bool readObjectives(const std::string& file, std::vector<Objective>& out)
{
    static const char* const names[] = {"ObjectiveOneName",   "ObjectiveTwoName",   "ObjectiveThreeName",
                                        "ObjectiveFourName",  "ObjectiveFiveName"};
    static const char* const descriptions[] = {"DescriptionOne", "DescriptionTwo", "DescriptionThree",
                                               "DescriptionFour", "DescriptionFive"};
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    if (!device)
        return false;
    device->getLogger()->setLogLevel(irr::ELL_NONE);
    irr::io::IXMLReaderUTF8* xml = device->getFileSystem()->createXMLReaderUTF8(file.c_str());
    int count = 0;
    std::string values[2][5];
    bool inInfo = false, done = false;
    while (xml && !done && xml->read()) {
        const std::string node = xml->getNodeName() ? xml->getNodeName() : "";
        if (xml->getNodeType() == irr::io::EXN_ELEMENT) {
            if (node == "node") {
                const char* type = xml->getAttributeValue("type");
                if (inInfo)
                    done = true; // a child node: the info's own attributes are over
                inInfo = type && std::string(type) == "LevelInfo";
                continue;
            }
            if (!inInfo)
                continue;
            const char* key = xml->getAttributeValue("name");
            const char* value = xml->getAttributeValue("value");
            if (!key || !value)
                continue;
            if (std::string(key) == "NumberOfObjectives")
                count = std::atoi(value);
            for (int i = 0; i < 5; ++i) {
                if (std::string(key) == names[i])
                    values[0][i] = value;
                if (std::string(key) == descriptions[i])
                    values[1][i] = value;
            }
        } else if (xml->getNodeType() == irr::io::EXN_ELEMENT_END && inInfo && node == "attributes") {
            done = true;
        }
    }
    if (xml)
        xml->drop();
    device->drop();
    out.clear();
    for (int i = 0; i < count && i < 5; ++i)
        out.push_back(Objective{values[0][i], values[1][i]});
    return !out.empty();
}

// ---------------------------------------------------------------- pages

// A page with the given heading; ink only, the notebook's paper shows through.
tool::Image blankPage(const std::string& heading, bool lines = true)
{
    tool::Image page(PageW, PageH, 0);
    if (lines)
        ruled(page, 180, 66);
    Pen title(true, true, 50);
    title.write(page, 40, 92, heading, Ink);
    underline(page, 40.f, float(40 + title.width(heading)), 112.f, 2.5f, Ink);
    return page;
}

// A list of up to five objectives on the notebook's tick rows.
void objectiveRows(tool::Image& page, const std::vector<Objective>& objectives)
{
    // A row holds its name and two lines of description above the next row; the
    // last row's end above the page's bottom edge.
    Pen name(true, true, 30), text(true, false, 22);
    for (size_t i = 0; i < objectives.size() && i < 5; ++i) {
        const float y = float(TickRows[i]);
        boxOutline(page, float(TickX) + 6.f, y + 6.f, float(TickX + TickSize) - 6.f, y + float(TickSize) - 6.f, 2.2f,
                   Ink);
        const int x = TickX + TickSize + 24;
        const int maxWidth = PageW - x - 30;
        int baseline = int(y) + 31;
        for (const std::string& l : name.wrap(objectives[i].name, maxWidth, 1)) {
            name.write(page, x, baseline, l, Ink);
            baseline += 30;
        }
        name.markCut(page);
        text.paragraph(page, x, baseline, maxWidth, 26, objectives[i].description, Pencil, 2);
    }
}

struct ToDo {
    const char* file;     // picture
    const char* level;    // the level whose objectives it lists
    const char* heading;
    const char* intro;
    Objective fallback;   // the room's goal while its level is not written
};

void toDoPages()
{
    const ToDo pages[] = {
        {"BedroomToDoPage.png", "L0Tutorial.irr", "Guest bedroom", "First things first:",
         {"Find my feet", "Walk, reach and grab without a sound."}},
        {"KitchenToDoPage.png", "L1Kitchen.irr", "Kitchen", "For the dessert:",
         {"Banana cream dessert", "Bananas from the fruit bowl, cream from the pantry shelves."}},
        {"LivingRoomToDoPage.png", "L2LivingRoom.irr", "Living room", "For him:",
         {"The anniversary suit", "Brush it and hang it where he will see it."}},
        {"KidsRoomToDoPage.png", "L3KidsMain.irr", "Kids' room", "For the little one:",
         {"The lost doll", "Find her and put her back on the bed."}},
        {"MasterPlanPage.png", "L4DiningGL.irr", "The master plan", "Dinner for two:",
         {"Set the table", "Plates, glasses and the candle for two."}},
        {"FinalMission.png", "L4Finale.irr", "Final mission", "They are coming home:",
         {"Welcome them home", "Wait by the front door, and keep still."}},
    };
    for (const ToDo& p : pages) {
        std::vector<Objective> objectives;
        if (!readObjectives(g_levels + "/" + p.level, objectives))
            objectives.assign(1, p.fallback);
        tool::Image page = blankPage(p.heading, false);
        Pen intro(true, false, 30);
        intro.write(page, 42, 170, p.intro, Pencil);
        objectiveRows(page, objectives);
        save(std::string("Screens/Backgrounds/PausePages/") + p.file, page);
    }
}

void missionComplete()
{
    tool::Image page(PageW, PageH, 0);
    // A round red stamp across the page.
    const float cx = PageW * 0.5f, cy = PageH * 0.45f;
    for (int ring = 0; ring < 2; ++ring) {
        const float r = ring == 0 ? 250.f : 228.f;
        float px = cx + r, py = cy;
        for (int i = 1; i <= 96; ++i) {
            float a = float(i) / 96.f * 6.2832f;
            float x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
            page.capsule(px, py, x, y, ring == 0 ? 6.f : 3.f, RedInk);
            px = x;
            py = y;
        }
    }
    tick(page, cx - 100.f, cy - 200.f, 200.f, 14.f, RedInk);
    Pen big(true, true, 54), small(true, false, 34);
    big.centred(page, int(cy) + 66, "Mission", RedInk);
    big.centred(page, int(cy) + 130, "complete!", RedInk);
    small.centred(page, PageH - 80, "One more thing ready for tonight.", Ink);
    save("Screens/Backgrounds/PausePages/MissionComplete.png", page);
}

void mapPage()
{
    // Drawn at (844, 246): a little narrower than the other pages.
    tool::Image page(650, 850, 0);
    Pen title(true, true, 46), label(true, false, 26);
    title.write(page, 20, 60, "The house", Ink);
    underline(page, 20.f, float(20 + title.width("The house")), 78.f, 2.5f, Ink);
    struct Room {
        float x0, y0, x1, y1;
        const char* name;
    };
    // Ground floor plan; the guest bedroom and the kids' room upstairs, drawn beside it.
    const Room rooms[] = {
        {40, 140, 330, 420, "Kitchen"},      {330, 140, 610, 420, "Dining room"},
        {40, 420, 420, 640, "Living room"},  {420, 420, 610, 640, "Front hall"},
        {40, 690, 320, 820, "Guest bedroom"}, {330, 690, 610, 820, "Kids' room"},
    };
    for (const Room& r : rooms) {
        boxOutline(page, r.x0, r.y0, r.x1, r.y1, 3.f, Ink);
        label.write(page, int(r.x0) + 14, int(r.y0) + 36, r.name, Ink);
    }
    // The pantry off the kitchen's north-east corner, by the stove (north up,
    // as the lane runs down the east side), doors as gaps, the front door, stairs.
    boxOutline(page, 230, 140, 330, 230, 2.f, Pencil);
    label.write(page, 240, 200, "pantry", Pencil);
    for (int i = 0; i < 6; ++i)
        page.capsule(440.f + float(i) * 14.f, 560.f, 440.f + float(i) * 14.f, 620.f, 1.5f, Pencil);
    label.write(page, 440, 545, "stairs", Pencil);
    page.capsule(600.f, 500.f, 600.f, 580.f, 6.f, RedInk);
    label.write(page, 470, 680, "upstairs", Pencil);
    // The lane outside, with the neighbours' window.
    page.capsule(625.f, 140.f, 625.f, 640.f, 2.f, Pencil);
    boxOutline(page, 560, 96, 620, 126, 2.f, RedInk);
    label.write(page, 380, 118, "neighbours", RedInk);
    save("Screens/Backgrounds/PausePages/MapPage.png", page);
}

// A story page: heading, a few lines, and a small drawing below.
void storyPage(const char* file, const char* heading, const char* text, int drawing)
{
    tool::Image page = blankPage(heading);
    Pen pen(true, false, 30);
    int baseline = pen.paragraph(page, 40, 176, PageW - 80, 66, text, Ink);
    const float cx = PageW * 0.5f, cy = std::fmax(float(baseline) + 120.f, 700.f);
    const std::uint32_t body = 0xffe7a86bu;
    switch (drawing) {
    case 0: // Tidelin, reaching
        page.capsule(cx - 30, cy + 40, cx - 60, cy + 110, 12, body);
        page.capsule(cx + 30, cy + 40, cx + 60, cy + 110, 12, body);
        page.capsule(cx + 40, cy - 10, cx + 130, cy - 60, 10, body);
        page.disc(cx, cy, 55, body);
        page.disc(cx + 18, cy - 12, 6, Ink);
        break;
    case 1: // a bowl of dessert
        page.capsule(cx - 110, cy, cx + 110, cy, 10, Ink);
        for (int i = 0; i < 40; ++i) {
            float a = float(i) / 40.f * 3.1416f;
            page.disc(cx - std::cos(a) * 110.f, cy + std::sin(a) * 70.f, 5, Ink);
        }
        page.capsule(cx - 70, cy - 30, cx + 60, cy - 60, 16, 0xfff2d36bu);
        break;
    case 2: // a suit on a hanger
        page.capsule(cx, cy - 120, cx - 90, cy - 60, 4, Ink);
        page.capsule(cx, cy - 120, cx + 90, cy - 60, 4, Ink);
        fillRect(page, cx - 90, cy - 60, cx + 90, cy + 110, 0xff2c3446u);
        page.capsule(cx, cy - 60, cx, cy + 100, 3, 0xffe0e0e0u);
        break;
    case 3: // a doll
        page.disc(cx, cy - 70, 36, 0xfff0c8a0u);
        page.capsule(cx, cy - 30, cx, cy + 60, 34, 0xffc04a6au);
        page.capsule(cx - 20, cy + 80, cx - 30, cy + 130, 9, 0xfff0c8a0u);
        page.capsule(cx + 20, cy + 80, cx + 30, cy + 130, 9, 0xfff0c8a0u);
        break;
    case 4: // a laid table
        page.capsule(cx - 200, cy, cx + 200, cy, 8, Ink);
        for (int i = -1; i <= 1; i += 2) {
            page.disc(cx + float(i) * 100.f, cy - 18, 42, Ink);
            page.disc(cx + float(i) * 100.f, cy - 18, 38, 0xfff4f4f4u);
        }
        page.capsule(cx, cy - 20, cx, cy - 110, 7, 0xfff4ecd0u);
        page.disc(cx, cy - 122, 8, 0xfff2b33au);
        break;
    default: // the guesthouse by the sea
        fillRect(page, cx - 120, cy - 60, cx + 120, cy + 80, 0xffd9c7a0u);
        page.capsule(cx - 140, cy - 60, cx, cy - 150, 8, RedInk);
        page.capsule(cx, cy - 150, cx + 140, cy - 60, 8, RedInk);
        for (int i = 0; i < 3; ++i)
            underline(page, cx - 240.f, cx + 240.f, cy + 110.f + float(i) * 24.f, 3.f, 0xff4a7fa8u);
        break;
    }
    save(std::string("Screens/Backgrounds/PausePages/") + file, page);
}

void storyPages()
{
    // At most six lines each: the drawing below needs the rest of the page.
    storyPage("StoryPage.png", "The story so far",
              "A storm washed me out of the tide pools and into a guesthouse by the sea. The owners are out "
              "buying flowers: tonight is their anniversary dinner. I will get the house ready before they "
              "come back. Nobody must see me: the neighbours across the lane watch every window.",
              5);
    storyPage("ParentsRoomStory.png", "Washed ashore",
              "The storm threw me through the guest room window. My limbs are soft and clumsy on dry land. "
              "The lone crate goes on the stack of crates. Every bump makes a noise, and noises make the "
              "neighbours curious.",
              0);
    storyPage("KitchenStory.png", "The kitchen",
              "A banana cream dessert, his favourite: bananas from the fruit bowl, cream and sugar from the "
              "pantry shelves, all into the big bowl on the counter. And the kettle must stop whistling. One "
              "crash of china and the lane knows someone is in.",
              1);
    storyPage("LivingRoomStory.png", "The living room",
              "His anniversary suit lies crumpled on the armchair by the fire. The clothes brush is on the "
              "bookcase: brush the suit on the ironing board, then hang it on the valet stand by the door. "
              "The neighbours look in.",
              2);
    storyPage("KidsRoomStory.png", "The kids' room",
              "The grandchild visits tomorrow, and her doll has slipped behind the curtains under the "
              "window. She belongs on her pillow, waiting; the toys go in the toy box. Careful: some of them "
              "roll.",
              3);
    storyPage("DiningRoomStory.png", "The dining room",
              "Set the table for two: plates, glasses and the candle from the serving trolley, and away with "
              "the newspaper. I have written down how far I got, in case something goes wrong now.",
              4);
}

void optionsPage()
{
    // The widgets sit on it at fixed places: heading at the top left, nothing under them.
    tool::Image page(PageW, PageH, 0);
    Pen title(true, true, 38), note(true, false, 24);
    title.write(page, 24, 64, "Options", Ink);
    underline(page, 24.f, float(24 + title.width("Options")), 80.f, 2.5f, Ink);
    note.write(page, 60, 840, "Changes count from when the notebook closes.", Pencil);
    save("Screens/Backgrounds/PausePages/OptionsPage.png", page);
}

// ---------------------------------------------------------------- the notebook

void notebook()
{
    tool::Image img(1600, 1200, 0);
    // The cover, a little larger than the two pages.
    roundRect(img, 36, 128, 1564, 1184, 30, 0xff24505au);
    roundRect(img, 44, 136, 1556, 1176, 26, 0xff2e6470u);
    // The pages, with a soft shadow towards the spine.
    roundRect(img, 76, 156, 796, 1156, 10, Paper);
    roundRect(img, 804, 156, 1524, 1156, 10, Paper);
    for (int i = 0; i < 30; ++i) {
        const std::uint32_t shade = std::uint32_t(std::lround(40.f * (1.f - float(i) / 30.f))) << 24;
        fillRect(img, float(796 - i - 1), 160, float(796 - i), 1152, shade);
        fillRect(img, float(804 + i), 160, float(805 + i), 1152, shade);
    }
    // The spiral.
    for (int y = 190; y < 1140; y += 48) {
        img.capsule(780.f, float(y), 820.f, float(y) + 8.f, 6.f, 0xff9aa3abu);
        img.disc(780.f, float(y), 5.f, 0xff3a3f44u);
        img.disc(822.f, float(y) + 8.f, 5.f, 0xff3a3f44u);
    }
    // The left page: lines and the owner's name; the buttons sit on it.
    for (int y = 300; y < 1120; y += 60)
        for (int x = 96; x < 776; ++x)
            img.blend(x, y, Rule, 1.f);
    for (int y = 160; y < 1152; ++y)
        img.blend(170, y, 0x66c85050u, 1.f);
    Pen title(true, true, 48), hand(true, false, 26);
    title.write(img, 200, 232, "Tidelin's notebook", Ink);
    hand.write(img, 480, 1110, "(keep dry)", Pencil);
    save("Screens/Backgrounds/NotebookBlank1600.png", img);
}

// A button written on the left page: dark ink, or red ink ringed while hovered.
tool::Image pageButton(const std::string& text, bool hovered)
{
    tool::Image img(380, 110, 0);
    Pen pen(true, true, 58);
    const int w = pen.width(text);
    const int x = 30;
    pen.write(img, x, 76, text, hovered ? RedInk : Ink);
    if (hovered) {
        float px = 0, py = 0;
        for (int i = 0; i <= 64; ++i) {
            float a = float(i) / 64.f * 6.2832f + 0.3f;
            float x2 = float(x + w / 2) + std::cos(a) * (float(w) * 0.5f + 22.f);
            float y2 = 56.f + std::sin(a) * 44.f;
            if (i > 0)
                img.capsule(px, py, x2, y2, 2.5f, RedInk);
            px = x2;
            py = y2;
        }
    }
    return img;
}

// A tab standing up from the right page's top edge.
tool::Image tab(int w, int h, const std::string& text, std::uint32_t fill, std::uint32_t textColour, bool line)
{
    tool::Image img(w, h, 0);
    roundRect(img, 2, 2, float(w - 2), float(h + 20), 16, 0xff3a3f44u);
    roundRect(img, 5, 5, float(w - 5), float(h + 20), 13, fill);
    Pen pen(true, true, 34);
    const int tw = pen.width(text);
    pen.write(img, (w - tw) / 2, h / 2 + 14, text, textColour);
    if (line)
        underline(img, float((w - tw) / 2), float((w + tw) / 2), float(h / 2 + 24), 2.f, textColour);
    return img;
}

void buttons()
{
    const char* dir = "Screens/Buttons/Pause/";
    struct { const char* name; const char* text; } left[] = {
        {"Resume", "Resume"}, {"Restart", "Restart"}, {"Options", "Options"}, {"Quit", "Quit"}};
    for (auto& b : left) {
        save(std::string(dir) + b.name + "BLK.png", pageButton(b.text, false));
        save(std::string(dir) + b.name + "RED.png", pageButton(b.text, true));
    }
    // Tabs: normal, hovered (MO) and selected (RED).
    struct { const char* normal; const char* prefix; const char* text; int w, h; } tabs[] = {
        {"Objectives", "Objectives", "To do", 180, 96}, {"Map", "Map", "Map", 170, 88},
        {"StoryBLK", "Story", "Story", 170, 88}};
    for (auto& t : tabs) {
        save(std::string(dir) + t.normal + ".png", tab(t.w, t.h, t.text, 0xffe9dcc0u, Ink, false));
        save(std::string(dir) + t.prefix + "MO.png", tab(t.w, t.h, t.text, 0xfff6ecd6u, Ink, true));
        save(std::string(dir) + t.prefix + "RED.png", tab(t.w, t.h, t.text, 0xfff2c9bcu, RedInk, true));
    }
    // The options page's Controls button: normal, hovered (RED), selected (MO).
    auto controls = [](std::uint32_t c, bool line) {
        tool::Image img(260, 70, 0);
        roundRect(img, 2, 2, 258, 68, 14, c);
        roundRect(img, 5, 5, 255, 65, 11, Paper);
        Pen pen(true, true, 34);
        pen.centred(img, 47, "Controls", c);
        if (line)
            underline(img, 60.f, 200.f, 56.f, 2.f, c);
        return img;
    };
    save(std::string(dir) + "ControlsBLK.png", controls(Ink, false));
    save(std::string(dir) + "ControlsRED.png", controls(RedInk, true));
    save(std::string(dir) + "ControlsMO.png", controls(RedInk, false));
}

// ---------------------------------------------------------------- small pictures

void checkAndDialog()
{
    tool::Image check(70, 70, 0);
    tick(check, 4.f, 0.f, 64.f, 6.f, RedInk);
    save("Screens/Backgrounds/Check.png", check);

    // Authored for a 768-high screen, like the other Yes/No dialog.
    tool::Image dialog(300, 230, Paper);
    boxOutline(dialog, 5.f, 5.f, 295.f, 225.f, 3.f, Ink);
    Pen pen(false, true, 24), small(false, false, 16);
    pen.centred(dialog, 50, "Restart the room?", Ink);
    small.centred(dialog, 80, "The room starts over.", Pencil);
    save("Screens/Backgrounds/ConfirmRestart.png", dialog);
}

// A check box widget: the box at (bx, by), its label to the right; highlighted in red.
tool::Image checkBox(int bx, int by, const std::string& label, bool highlighted)
{
    tool::Image img(320, 34, 0);
    const std::uint32_t c = highlighted ? RedInk : Ink;
    boxOutline(img, float(bx), float(by), float(bx + 26), float(by + 26), highlighted ? 2.5f : 1.8f, c);
    Pen pen(true, highlighted, 26);
    pen.write(img, 56, 26, label, c);
    return img;
}

// A word of the shadow-quality choice: normal, hovered or selected (ringed).
tool::Image choiceWord(int w, const std::string& text, int look)
{
    tool::Image img(w, 34, 0);
    Pen pen(true, look != 0, 26);
    const std::uint32_t c = look == 0 ? Ink : RedInk;
    pen.write(img, (w - pen.width(text)) / 2, 26, text, c);
    if (look == 2)
        boxOutline(img, 2.f, 2.f, float(w - 2), 32.f, 1.8f, RedInk);
    return img;
}

void optionWidgets()
{
    const std::string dir = "Screens/Buttons/inGameOptions/";
    {
        tool::Image img(240, 46, 0);
        Pen(true, true, 36).write(img, 4, 36, "Volume", Ink);
        save(dir + "VolumeB.png", img);
    }
    {
        tool::Image img(260, 36, 0);
        Pen(true, false, 26).write(img, 4, 27, "Game sounds", Pencil);
        save(dir + "GameVolume.png", img);
    }
    {
        // The knob travels 380 pixels; the bar reaches from under its left end to its right end.
        tool::Image knob(30, 56, 0);
        roundRect(knob, 3, 3, 27, 53, 10, Ink);
        roundRect(knob, 7, 7, 23, 49, 7, 0xffe9dcc0u);
        save(dir + "PauseOptionSlider.png", knob);
        tool::Image bar(396, 12, 0);
        roundRect(bar, 1, 1, 395, 11, 5, Pencil);
        save(dir + "Bar.png", bar);
    }
    // The box of each check sits so that its marker (drawn at the page's offset) lands in it.
    struct { const char* normal; const char* highlighted; const char* label; int bx, by; } checks[] = {
        {"MuteAllB", "MuteAll", "Mute all", 12, 4},
        {"NoShadowsB", "NoShadows", "No shadows", 6, 2},
        {"InvertCamA", "InvertCamB", "Invert camera", 2, 1},
    };
    for (auto& c : checks) {
        save(dir + c.normal + ".png", checkBox(c.bx, c.by, c.label, false));
        save(dir + c.highlighted + ".png", checkBox(c.bx, c.by, c.label, true));
    }
    {
        tool::Image marker(22, 22, 0);
        marker.capsule(4, 4, 18, 18, 3, RedInk);
        marker.capsule(18, 4, 4, 18, 3, RedInk);
        save(dir + "PauseOptionMarker.png", marker);
    }
    {
        tool::Image label(230, 34, 0);
        Pen(true, true, 26).write(label, 4, 26, "Shadow detail", Ink);
        save(dir + "ShadowQualityB.png", label);
    }
    // From the left: Hi (48 wide), Med (72) and Low (80), side by side.
    struct { const char* name; const char* text; int w; } words[] = {{"Hi", "Hi", 48}, {"Med", "Med", 72}, {"Low", "Low", 80}};
    for (auto& w : words) {
        save(dir + w.name + "B.png", choiceWord(w.w, w.text, 0));
        save(dir + w.name + ".png", choiceWord(w.w, w.text, 1));
        save(dir + w.name + "S.png", choiceWord(w.w, w.text, 2));
    }
}

}

int main(int argc, char** argv)
{
    g_root = tool::outputFolder(argc, argv, "");
    if (g_root.empty())
        return 1;
    g_levels = g_root + "/Levels";
    notebook();
    buttons();
    checkAndDialog();
    toDoPages();
    missionComplete();
    mapPage();
    storyPages();
    optionsPage();
    optionWidgets();
    return g_ok ? 0 : 1;
}
