#pragma once
// An OpenGL ES 2.0 context through EGL on Mesa, stands in for the platform's GL context object.
// Without a window it renders off screen: a surfaceless context where the driver offers one, else
// one bound to a 1 × 1 pbuffer; whatever is drawn goes into framebuffer objects the caller makes.
//
// EGL lets a context be current on one thread at a time, so callers that share a context between
// threads take it for one locked section each (GLContext::Scope) and give it back at the end.

#include <memory>
#include <mutex>

namespace av {

class GLContext {
public:
    // A new context; null when EGL or an ES 2 context is not available.
    static std::unique_ptr<GLContext> create();
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context current on the calling thread; false when EGL refuses.
    bool makeCurrent();
    // Leaves the calling thread with no current context, when this one is current.
    void clearCurrent();
    bool isCurrent() const;

    // Holds `lock` and the context current on this thread for the scope; gives both back at its
    // end. ok() is false when the context could not be made current.
    class Scope {
    public:
        Scope(GLContext& context, std::mutex& lock);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool ok() const { return ok_; }

    private:
        GLContext& context_;
        std::unique_lock<std::mutex> lock_;
        bool ok_ = false;
    };

private:
    GLContext() = default;

    void* display_ = nullptr; // EGLDisplay
    void* context_ = nullptr; // EGLContext
    void* surface_ = nullptr; // EGLSurface: the pbuffer, none when surfaceless
};

} // namespace av
