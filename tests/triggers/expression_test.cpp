// The OR-of-AND expression: how text splits into groups and operands, and how
// groups evaluate (short-circuit, empty groups, context lists).
#include "triggers/ObjectExpression.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace irr;

namespace {

// Operands named by their text; truth from a table, every ask recorded.
class NamedExpression : public ObjectExpression {
public:
    // Each evaluation first appends this node's text to the owner's asked list, so tests can see
    // the order in which operands were asked and where asking stopped. With a context, the node
    // holds only when the context string equals its text; without one it reads the truth table,
    // where an unknown text is inserted as false.
    class Node : public ExpressionNode {
    public:
        explicit Node(NamedExpression* owner) : m_owner(owner) {}
        // Keeps the text exactly as it was cut, spaces included, so the cases can show that
        // splitting never trims.
        void stringToExpression(core::stringc text) override { m_text = text.c_str(); }
        bool evaluate(void* context) override
        {
            m_owner->asked.push_back(m_text);
            if (context)
                return *static_cast<std::string*>(context) == m_text;
            return m_owner->truth[m_text];
        }
        std::string m_text;
        NamedExpression* m_owner;
    };
    // structure() casts every stored node to Node, so this is the only way nodes may enter the
    // groups.
    ExpressionNode* createNode(core::stringc text) override
    {
        Node* n = new Node(this);
        n->stringToExpression(text);
        return n;
    }
    // The operand texts group by group.
    std::vector<std::vector<std::string>> structure() const
    {
        std::vector<std::vector<std::string>> out;
        for (auto g = m_groups.begin(); g != m_groups.end(); ++g) {
            out.emplace_back();
            for (auto n = g->begin(); n != g->end(); ++n)
                out.back().push_back(static_cast<Node*>(*n)->m_text);
        }
        return out;
    }
    std::map<std::string, bool> truth;
    std::vector<std::string> asked;
};

using Structure = std::vector<std::vector<std::string>>;

// Empty text between bars makes no group ("|", "||||"), but whitespace does (" "). Ampersands
// alone make a group with no operands ("&&" gives one empty group). A single & or | splits the
// same way as a doubled one.
TEST(ObjectExpression, SplitsTextIntoGroupsAndOperands)
{
    const struct {
        const char* text;
        Structure groups;
    } cases[] = {
        {"", {}},
        {"|", {}},
        {"||||", {}},
        {"1", {{"1"}}},
        {"1 && 2 || !3", {{"1 ", " 2 "}, {" !3"}}},
        {"1 & 2 | 3", {{"1 ", " 2 "}, {" 3"}}},
        {"1&&2||3", {{"1", "2"}, {"3"}}},
        {"1 | | 2", {{"1 "}, {" "}, {" 2"}}},
        {"&&", {{}}},
        // The space before "&&" is an operand of its own.
        {"1 || &&", {{"1 "}, {" "}}},
        {"1 ||&&", {{"1 "}, {}}},
        {"&1&", {{"1"}}},
        {"|a|", {{"a"}}},
        {"\t", {{"\t"}}},
    };
    for (const auto& c : cases) {
        NamedExpression e;
        e.stringToExpression(c.text);
        EXPECT_EQ(c.groups, e.structure()) << '"' << c.text << '"';
    }
}

// A group stops at its first false operand and the expression stops at its first true group. For
// "A&B|B&A" with A true and B false, A holds, B fails, then the second group fails on B, so the
// asked list is A, B, B. An empty group holds without asking anything, so in "&&|A" operand A is
// never reached.
TEST(ObjectExpression, EvaluatesOrOfAndGroups)
{
    const struct {
        const char* text;
        std::map<std::string, bool> truth;
        bool value;
        std::vector<std::string> asked;
    } cases[] = {
        {"", {}, true, {}},
        {"A", {{"A", false}}, false, {"A"}},
        {"A&&B", {{"A", false}, {"B", true}}, false, {"A"}},
        {"B||A", {{"A", false}, {"B", true}}, true, {"B"}},
        {"A&B|B&A", {{"A", true}, {"B", false}}, false, {"A", "B", "B"}},
        {"A|B&C", {{"A", false}, {"B", true}, {"C", true}}, true, {"A", "B", "C"}},
        {"&&", {}, true, {}},
        {"A ||&&", {{"A ", false}}, true, {"A "}},
        {"&&|A", {{"A", false}}, true, {}},
    };
    for (const auto& c : cases) {
        NamedExpression e;
        e.truth = c.truth;
        e.stringToExpression(c.text);
        EXPECT_EQ(c.value, e.evaluate()) << c.text;
        EXPECT_EQ(c.asked, e.asked) << c.text;
    }
}

// Each operand is tried against the list elements in order until one matches. Here A fails on x
// and holds on a, and B fails on x and a and holds on b. The first group holds, so C is never
// asked.
TEST(ObjectExpression, ContextListAsksEachElementUntilOneHolds)
{
    NamedExpression e;
    e.stringToExpression("A&B|C");
    std::string a = "A", b = "B", x = "X";
    core::list<void*> context;
    context.push_back(&x);
    context.push_back(&a);
    context.push_back(&b);
    EXPECT_TRUE(e.evaluate(&context));
    // A: x no, a yes; B: x, a no, b yes.
    EXPECT_EQ((std::vector<std::string>{"A", "A", "B", "B", "B"}), e.asked);

    core::list<void*> onlyX;
    onlyX.push_back(&x);
    // A fails on x, so the first group fails. C fails on x, so no group holds.
    EXPECT_FALSE(e.evaluate(&onlyX));

    // An empty list holds every operand without asking.
    core::list<void*> empty;
    // Clears the earlier asks so that only the empty-list run is checked.
    e.asked.clear();
    EXPECT_TRUE(e.evaluate(&empty));
    EXPECT_TRUE(e.asked.empty());
}

// Each parse replaces the earlier groups instead of adding to them, and empty text leaves no
// groups.
TEST(ObjectExpression, ReparsingReplacesTheGroups)
{
    NamedExpression e;
    e.truth = {{"A", false}, {"B", true}};
    e.stringToExpression("A");
    EXPECT_FALSE(e.evaluate());
    e.stringToExpression("B||A");
    EXPECT_EQ((Structure{{"B"}, {"A"}}), e.structure());
    EXPECT_TRUE(e.evaluate());
    e.stringToExpression("");
    EXPECT_TRUE(e.structure().empty());
}

} // namespace
