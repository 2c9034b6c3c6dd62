/*
 * Owns the SDL window and its OpenGL ES 3.0 context, and starts SDL's video and controller
 * subsystems when video is not yet running. Open acquires subsystem, window and context in that
 * order, and Close releases them in reverse, also when Open fails halfway. Sizes are given in
 * drawable pixels and read as 0 while no window is open.
 */
#include "engine/app/Window.h"

#include <SDL2/SDL.h>

#include "engine/util/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace zv {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the leak checker, the GL driver modules stay loaded until the process ends. Mesa unloads its
// driver when the display closes, and what the driver's own globals still hold would then look leaked,
// with stacks in a module that is gone (no name to suppress it by). Nothing of ours is hidden by this.
void KeepGlDriverLoaded() {
    std::vector<std::string> drivers;
    // The lambda captures nothing, so it can serve as the C callback; the list travels through the
    // out pointer. Returning 0 keeps the walk going.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium")))
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD only finds modules that are already loaded, and RTLD_NODELETE marks them to
    // stay.
    for (const std::string& name : drivers) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepGlDriverLoaded() {}
#endif

}  // namespace

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& o) {
    // Opening again starts afresh; on a window that was never opened this does nothing.
    Close();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            ZV_ERROR("window", "video cannot start: %s", SDL_GetError());
            return false;
        }
        // Set only when this object started the subsystems, so Close leaves video running if
        // someone else did.
        ownsVideo_ = true;
    }
    // These attributes must be set before the window is created, because SDL reads them then and
    // when it makes the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        ZV_ERROR("window", "cannot open a %dx%d window: %s", o.width, o.height, SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        ZV_ERROR("window", "no OpenGL ES 3.0 context: %s", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    KeepGlDriverLoaded();
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    fullscreen_ = o.fullscreen;
    return true;
}

// Each field is cleared once released, so calling this again, as the destructor does after an
// explicit Close, does nothing.
void Window::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    ownsVideo_ = false;
}

int Window::Width() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // fullscreen_ changes only when SDL reports success, so a failed switch can be asked for
    // again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        ZV_WARN("window", "fullscreen switch failed: %s", SDL_GetError());
}

}  // namespace zv
