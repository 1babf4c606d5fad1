#pragma once
#include <irrlicht.h>

// A boolean expression in OR-of-AND form, read from level text: OR groups cut at
// '|', operands inside a group cut at '&' (so "||" and "&&" read the same; empty
// pieces are dropped, pieces keep their spaces). What an operand means is up to
// the subclass, which makes operands from their text through createNode.
class ObjectExpression {
public:
    // One operand; reads itself from its piece of text.
    class ExpressionNode {
    public:
        virtual ~ExpressionNode() {}
        virtual void stringToExpression(irr::core::stringc text) = 0;
        // Truth for one context object (null without a context list).
        virtual bool evaluate(void* context) = 0;
    };

    typedef irr::core::list<ExpressionNode*> Group;
    typedef irr::core::list<Group> GroupList;

    ObjectExpression() {}
    virtual ExpressionNode* createNode(irr::core::stringc text) = 0;
    virtual ~ObjectExpression();

    // Replaces whatever the expression held by the groups of `text`.
    void stringToExpression(irr::core::stringc text);
    // No group, or a group without operands: true. With a context list an operand
    // holds when it holds for some element (with an empty list, always).
    bool evaluate(irr::core::list<void*>* context = nullptr);

    // Owns every operand.
    GroupList m_groups;

private:
    void clear();
    ObjectExpression(const ObjectExpression&) = delete;
    ObjectExpression& operator=(const ObjectExpression&) = delete;
};

// The non-empty pieces of `text` between occurrences of `delimiter`, untrimmed.
irr::core::list<irr::core::stringc> expressionSplit(const irr::core::stringc& text, char delimiter);
