#pragma once
// What the photo modal tells the screen that opened it as it shows and hides; all optional.

class QNPhotoModalViewController;

class QNPhotoModalViewControllerDelegate {
public:
    virtual ~QNPhotoModalViewControllerDelegate() = default;
    virtual void photoModalWillShow(QNPhotoModalViewController& modal) { (void)modal; }
    virtual void photoModalDidShow(QNPhotoModalViewController& modal) { (void)modal; }
    virtual void photoModalWillHide(QNPhotoModalViewController& modal) { (void)modal; }
    virtual void photoModalDidHide(QNPhotoModalViewController& modal) { (void)modal; }
    virtual bool photoModalShouldRotate(QNPhotoModalViewController& modal) {
        (void)modal;
        return true;
    }
};
