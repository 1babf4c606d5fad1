/*
 * Parses text into OR groups of AND operands and evaluates them. stringToExpression first frees
 * the old operands, then splits on '|' and each piece on '&'. The subclass's createNode turns each
 * operand piece into a node. evaluate returns true at the first group whose operands all hold.
 */
#include "triggers/ObjectExpression.h"

using namespace irr;

core::list<core::stringc> expressionSplit(const core::stringc& text, char delimiter)
{
    core::list<core::stringc> pieces;
    const c8* s = text.c_str();
    u32 n = text.size();
    u32 start = 0;
    // i runs up to n inclusive, so the last piece is flushed at the end of the text. With "a||b"
    // and '|', "a" is cut at i=1, the empty piece at i=2 is dropped because i equals start, and
    // "b" is cut at i=4.
    for (u32 i = 0; i <= n; ++i) {
        if (i == n || s[i] == delimiter) {
            if (i > start)
                pieces.push_back(core::stringc(s + start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

ObjectExpression::~ObjectExpression() { clear(); }

void ObjectExpression::clear()
{
    for (GroupList::Iterator g = m_groups.begin(); g != m_groups.end(); ++g)
        for (Group::Iterator n = g->begin(); n != g->end(); ++n)
            delete *n;
    m_groups.clear();
}

void ObjectExpression::stringToExpression(core::stringc text)
{
    // Clearing first frees the old operands, so parsing twice does not mix the two expressions.
    clear();
    core::list<core::stringc> orPieces = expressionSplit(text, '|');
    for (core::list<core::stringc>::Iterator o = orPieces.begin(); o != orPieces.end(); ++o) {
        // The group is appended before its operands. A piece whose operands all fail leaves an
        // empty group, and an empty group evaluates to true.
        m_groups.push_back(Group());
        Group& group = *m_groups.getLast();
        core::list<core::stringc> andPieces = expressionSplit(*o, '&');
        for (core::list<core::stringc>::Iterator a = andPieces.begin(); a != andPieces.end(); ++a)
            if (ExpressionNode* node = createNode(*a))
                group.push_back(node);
    }
}

// One operand against the context: without a list, itself; with one, any element
// (an empty list holds without asking).
static bool operandHolds(ObjectExpression::ExpressionNode* node, core::list<void*>* context)
{
    if (!context)
        return node->evaluate(nullptr);
    if (context->empty())
        return true;
    for (core::list<void*>::Iterator it = context->begin(); it != context->end(); ++it)
        if (node->evaluate(*it))
            return true;
    return false;
}

bool ObjectExpression::evaluate(core::list<void*>* context)
{
    // Text with no non-empty OR piece, such as "" or "||", leaves no groups and so evaluates to
    // true.
    if (m_groups.empty())
        return true;
    for (GroupList::Iterator g = m_groups.begin(); g != m_groups.end(); ++g) {
        bool holds = true;
        // The first failing operand ends the group, and the next group is tried.
        for (Group::Iterator n = g->begin(); n != g->end(); ++n)
            if (!operandHolds(*n, context)) {
                holds = false;
                break;
            }
        if (holds)
            return true;
    }
    return false;
}
