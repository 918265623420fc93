#pragma once
// What the calculator's keys ask of the screen that computes.

class LoginCalculatorViewDelegate {
public:
    virtual ~LoginCalculatorViewDelegate() = default;
    virtual void numberKey(int digit) = 0;
    virtual void functionPlus() = 0;
    virtual void functionMinus() = 0;
    virtual void functionDivide() = 0;
    virtual void functionMultiply() = 0;
    virtual void functionDecimalPoint() = 0;
    virtual void functionEquals() = 0;
    virtual void functionClear() = 0;
    virtual void functionEnter() = 0;
    // Whether the screen shows the account's avatar (the layout makes room for it).
    virtual bool withAvatar() const = 0;
};
