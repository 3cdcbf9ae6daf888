/*
 * Gets a GL 3.3 core context from EGL or from a hidden SDL window, whichever the requested backend
 * allows. Open clears old state, then tries the two helpers in turn, and each helper undoes its
 * own partial work before it reports failure. Close reads the handle fields to tell what exists,
 * so handles are stored as soon as they are made.
 */
#include "platform/render/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/render/GL.h"

namespace eng {

// SDL reads these when it creates the window and the context, so calling this after
// SDL_CreateWindow is too late for that window.
void SetSdlGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// Needs a current context. Both numbers start at 0, so a driver that doesn't know the queries
// fails the test; 3.2 fails, 3.3 and 4.0 pass.
bool GlVersionAtLeast33() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 3 || (major == 3 && minor >= 3);
}

bool GlContext::Open(RenderBackend backend) {
  Close();
  // Auto passes both tests, so it tries EGL first and falls back to the window; the other two
  // backends each skip one line.
  if (backend != RenderBackend::Window && OpenEgl()) return true;
  if (backend != RenderBackend::Offscreen && OpenWindow()) return true;
  Debug::LogError(backend == RenderBackend::Offscreen ? "Renderer: no offscreen GL 3.3 context (EGL) on this machine"
                                                      : "Renderer: no GL 3.3 context could be made (no display or driver)");
  return false;
}

bool GlContext::OpenEgl() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // With no display, EGL lists its client extensions, or returns null if it can't, hence the null
  // test below.
  const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const bool surfaceless = getPlatformDisplay && ext && std::string(ext).find("EGL_MESA_platform_surfaceless") != std::string::npos;
  EGLDisplay dpy = surfaceless ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                               : EGL_NO_DISPLAY;
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) return false;
  // Stored before the next step can fail, so that Close terminates the display on every later
  // error path.
  eglDisplay_ = dpy;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    Close();
    return false;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(dpy, configAttribs, &config, 1, &count);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // If no config matched, the context is asked for without one, which suffices as nothing is drawn
  // to an EGL surface.
  EGLContext ctx = eglCreateContext(dpy, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    Close();
    return false;
  }
  eglContext_ = ctx;
  // The picture goes to a framebuffer object, so the context needs no surface of its own.
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx) || !GlVersionAtLeast33()) {
    Close();
    return false;
  }
  return true;
}

bool GlContext::OpenWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SetSdlGlAttributes();
  window_ = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    // Close acts on SDL only when window_ is set, so the video subsystem must be given back here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdlContext_ = SDL_GL_CreateContext(window_);
  if (!sdlContext_ || SDL_GL_MakeCurrent(window_, sdlContext_) != 0 || !GlVersionAtLeast33()) {
    Close();
    return false;
  }
  return true;
}

void GlContext::Close() {
  if (eglDisplay_) {
    // A context that is still current is only marked for deletion, so it is released first.
    eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (eglContext_) eglDestroyContext(eglDisplay_, eglContext_);
    eglTerminate(eglDisplay_);
    eglDisplay_ = eglContext_ = eglSurface_ = nullptr;
  }
  if (window_) {
    if (sdlContext_) SDL_GL_DeleteContext(sdlContext_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window_ = nullptr;
    sdlContext_ = nullptr;
  }
}

}  // namespace eng
