#pragma once
// One page of the information slides: a picture (given, a named resource, an address, or frames
// of an animation) under a header and a paragraph. The pictures load in the background the first
// time the page is laid out with a real width, so a strip of many slides opens at once; views
// change only on the main thread. An animated page turns its frames only while it is the page in
// view (between pageDidAppear and pageDidDisappear).
//
// A page may carry a caller's object (userInfo) and a tag, by which choosers tell the choice a
// page stands for.
//
// Main thread only; the loads run on a global queue.

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class InfoSlidePageView : public ui::View {
    FND_OBJECT()
public:
    // Seconds a picture read from an address may stay silent, and the most bytes it may have.
    static constexpr double kImageURLTimeout = 20;
    static constexpr std::size_t kImageURLMaxBytes = 16 * 1024 * 1024;
    static constexpr double kFrameFadeDuration = 0.3;

    // Pages with a zero frame; the slide view sizes them.
    static std::shared_ptr<InfoSlidePageView> pageWithImage(gfx::Image::Ptr image, const std::string& text,
                                                            const std::string& headerText, std::any userInfo,
                                                            bool includeGloss);
    static std::shared_ptr<InfoSlidePageView> pageWithImageName(const std::string& imageName,
                                                                const std::string& text,
                                                                const std::string& headerText);
    static std::shared_ptr<InfoSlidePageView> pageWithImageName(const std::string& imageName,
                                                                const std::string& text,
                                                                const std::string& headerText, int tag,
                                                                bool includeGloss);
    static std::shared_ptr<InfoSlidePageView> pageWithImageName(const std::string& imageName,
                                                                const std::string& text, int tag,
                                                                bool includeGloss);

    // A page with no picture yet (one may be given by address).
    explicit InfoSlidePageView(gfx::Rect frame = {});
    InfoSlidePageView(gfx::Rect frame, gfx::Image::Ptr image, const std::string& text,
                      const std::string& headerText, std::any userInfo, bool includeGloss);
    InfoSlidePageView(gfx::Rect frame, const std::string& imageFilename, const std::string& text,
                      const std::string& headerText, int tag, bool includeGloss);
    InfoSlidePageView(gfx::Rect frame, const std::string& imageFilename, const std::string& text,
                      const std::string& headerText);
    // Frames of an animation, 0.75 s each, cross-fading.
    InfoSlidePageView(gfx::Rect frame, std::vector<std::string> animationImageFilenames, const std::string& text,
                      const std::string& headerText, int tag, bool includeGloss);
    ~InfoSlidePageView() override;

    // The two characters backslash and n become a line break.
    static std::string withLineBreaks(std::string text);

    // Starts the picture load, once, when the page has a width.
    void prepareForDisplay();
    void startImageAnimation();
    void stopImageAnimation();
    void tickAnimation();
    void pageDidAppear();
    void pageDidDisappear();

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& headerText() const { return headerText_; }
    void setHeaderText(std::string text) { headerText_ = std::move(text); }
    const std::optional<std::string>& imageFilename() const { return imageFilename_; }
    void setImageFilename(std::optional<std::string> name) { imageFilename_ = std::move(name); }
    const std::optional<fnd::URL>& imageURL() const { return imageURL_; }
    void setImageURL(std::optional<fnd::URL> url) { imageURL_ = std::move(url); }
    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image) { image_ = std::move(image); }
    const std::vector<std::string>& imageFilenames() const { return imageFilenames_; }
    void setImageFilenames(std::vector<std::string> names) { imageFilenames_ = std::move(names); }
    const std::vector<gfx::Image::Ptr>& images() const { return images_; }
    void setImages(std::vector<gfx::Image::Ptr> images) { images_ = std::move(images); }
    float animationFrameTime() const { return animationFrameTime_; }
    void setAnimationFrameTime(float seconds) { animationFrameTime_ = seconds; }
    bool animationFade() const { return animationFade_; }
    void setAnimationFade(bool fade) { animationFade_ = fade; }
    int animationFrameIdx() const { return animationFrameIdx_; }
    bool isAnimating() const { return animationTimer_ != nullptr; }
    int imageAlignment() const { return imageAlignment_; }
    void setImageAlignment(int alignment) { imageAlignment_ = alignment; }
    bool scaleImageToSize() const { return scaleImageToSize_; }
    void setScaleImageToSize(bool on) { scaleImageToSize_ = on; }
    float labelHeight() const { return labelHeight_; }
    void setLabelHeight(float height) { labelHeight_ = height; }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any info) { userInfo_ = std::move(info); }
    float imagePaddingY() const { return imagePaddingY_; }
    void setImagePaddingY(float padding) { imagePaddingY_ = padding; }
    gfx::Size imageSize() const { return imageSize_; }
    void setImageSize(gfx::Size size) { imageSize_ = size; }
    bool preparedForDisplay() const { return preparedForDisplay_; }

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<ui::View>& imageContainerView() const { return imageContainerView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& imageLoadingSpinner() const { return imageLoadingSpinner_; }

protected:
    void layoutSubviews() override;

private:
    void setupView(gfx::Rect frame, bool gloss);
    // Shows a picture loaded in the background, on the main thread, if the page is still there.
    void showLoaded(gfx::Image::Ptr image);
    static gfx::Image::Ptr readImageAtURL(const fnd::URL& url);

    std::string text_;
    std::string headerText_;
    std::optional<std::string> imageFilename_;
    std::optional<fnd::URL> imageURL_;
    gfx::Image::Ptr image_;
    std::vector<std::string> imageFilenames_;
    std::vector<gfx::Image::Ptr> images_;
    float animationFrameTime_ = 0;
    int animationFrameIdx_ = 0;
    std::shared_ptr<fnd::Timer> animationTimer_;
    bool animationFade_ = false;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Label> headerLabel_;
    std::shared_ptr<ui::View> imageContainerView_;
    std::shared_ptr<ui::ImageView> imageView_;
    bool preparedForDisplay_ = false;
    std::shared_ptr<ui::ActivityIndicatorView> imageLoadingSpinner_;
    int imageAlignment_ = 0;
    bool scaleImageToSize_ = false;
    float labelHeight_ = 0;
    std::any userInfo_;
    float imagePaddingY_ = 0;
    gfx::Size imageSize_;
    // In view: frames that arrive later start turning at once.
    bool appeared_ = false;
};
