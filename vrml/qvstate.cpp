// The element stacks of a build.

#include "vrml/qvstate.h"

#include "vrml/qvurlrecord.h"

// The () value-initialises the array, so every stack starts empty.
QvState::QvState() : anchorRoot(new QvUrlRecord(nullptr)), stacks(new QvElement*[QV_STACK_COUNT]())
{
}

QvState::~QvState()
{
    for (int i = 0; i < QV_STACK_COUNT; ++i)
        while (stacks[i])
            popElement(i);
    delete[] stacks;
    delete anchorRoot;
}

void QvState::addElement(int stack, QvElement* element)
{
    if (!element)
        return;
    if (stack < 0 || stack >= QV_STACK_COUNT) {
        delete element;
        return;
    }
    // The element is owned by the state from here on, and one meant for an invalid stack is
    // deleted. An element pushed at depth 1 is deleted by the pop that takes depth back to 0.
    element->depth = depth;
    element->next = stacks[stack];
    stacks[stack] = element;
}

void QvState::pop()
{
    --depth;
    for (int i = 0; i < QV_STACK_COUNT; ++i)
        while (stacks[i] && stacks[i]->depth > depth)
            popElement(i);
}

void QvState::popElement(int stack)
{
    if (stack < 0 || stack >= QV_STACK_COUNT || !stacks[stack])
        return;
    QvElement* head = stacks[stack];
    stacks[stack] = head->next;
    delete head;
}
