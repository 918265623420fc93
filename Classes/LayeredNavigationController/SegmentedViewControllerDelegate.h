#pragma once
// Told when the user picks another segment of a SegmentedViewController; optional.

class SegmentedViewController;

class SegmentedViewControllerDelegate {
public:
    virtual ~SegmentedViewControllerDelegate() = default;
    virtual void segmentedViewControllerDidChangeSegment(SegmentedViewController& controller) { (void)controller; }
};
