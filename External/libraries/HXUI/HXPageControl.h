#pragma once
// A row of page dots drawn by the view itself: the current page in one colour, the others in
// another. A tap on a dot selects its page and tells the delegate (only when one is set).
//
// Invariant after every setter: 0 <= numberOfPages, and currentPage lies in [0, numberOfPages - 1],
// or is -1 when there are no pages.

#include "Platform/UIKit/View.h"

#include <memory>

class HXPageControl;

class HXPageControlDelegate {
public:
    virtual ~HXPageControlDelegate() = default;
    // Told of every tap on the row, even one on the page already shown.
    virtual void pageControlPageDidChange(HXPageControl& pageControl) { (void)pageControl; }
};

class HXPageControl : public ui::View {
    FND_OBJECT()
public:
    explicit HXPageControl(gfx::Rect frame = {});

    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);

    // Stored only: the next drawing uses them.
    const gfx::Color& dotColorCurrentPage() const { return dotColorCurrentPage_; }
    void setDotColorCurrentPage(gfx::Color color) { dotColorCurrentPage_ = color; }
    const gfx::Color& dotColorOtherPage() const { return dotColorOtherPage_; }
    void setDotColorOtherPage(gfx::Color color) { dotColorOtherPage_ = color; }

    std::shared_ptr<HXPageControlDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXPageControlDelegate> delegate) { delegate_ = std::move(delegate); }

    // The room n dots take: n x 15 wide, 36 high.
    static gfx::Size sizeForNumberOfPages(unsigned pages);

    // Where the first dot's left edge lies in the bounds (for tests and callers that align to it).
    double firstDotX() const;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    int currentPage_ = -1;
    int numberOfPages_ = 0;
    gfx::Color dotColorCurrentPage_ = gfx::Color::black();
    gfx::Color dotColorOtherPage_ = gfx::Color::white(2.0 / 3.0);
    std::weak_ptr<HXPageControlDelegate> delegate_;
};
