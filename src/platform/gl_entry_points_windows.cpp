// The OpenGL calls past version 1.1 that the program makes directly. Windows' opengl32
// exports only OpenGL 1.1; everything newer is the driver's, found through
// wglGetProcAddress once a context is current. Each is defined here under its own
// name and forwards to the driver's entry point, looked up at its first call (the
// program draws with one context at a time, all from one driver).
#include <windows.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Fills `*cache` on the first successful lookup and returns it; later calls skip
// wglGetProcAddress. A null result is not remembered, so the next call looks the name up again.
// The cast goes through void* because the lookup returns a generic function pointer that has to
// become the exact type of the entry point.
template <typename Function>
Function Entry(Function* cache, const char* name) {
    if (!*cache) *cache = reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
    return *cache;
}

}  // namespace

// Expands to a function's whole body except the argument list: the text after the macro supplies
// the arguments and completes the return statement. `function` is static inside each wrapper, so
// every entry point has its own cache, which starts as null. Use it once per function and as the
// last statement, since it declares a variable and returns.
#define DM_GL_CALL(Type, name) \
    static Type function;      \
    return Entry(&function, name)

// The pointer type, the string and the wrapper's own name must all agree. The compiler checks the
// arguments against the type, but a wrong string would go unnoticed until the lookup at run time.
void APIENTRY glActiveTexture(GLenum texture) { DM_GL_CALL(PFNGLACTIVETEXTUREPROC, "glActiveTexture")(texture); }
void APIENTRY glBindBuffer(GLenum target, GLuint buffer) { DM_GL_CALL(PFNGLBINDBUFFERPROC, "glBindBuffer")(target, buffer); }
void APIENTRY glGenBuffers(GLsizei n, GLuint* buffers) { DM_GL_CALL(PFNGLGENBUFFERSPROC, "glGenBuffers")(n, buffers); }
// The same `return` form serves wrappers without a result, because C++ lets a void function return
// a void expression.
void APIENTRY glDeleteBuffers(GLsizei n, const GLuint* buffers) {
    DM_GL_CALL(PFNGLDELETEBUFFERSPROC, "glDeleteBuffers")(n, buffers);
}
// Here the macro's `return` carries the driver's answer back to the caller.
GLboolean APIENTRY glIsBuffer(GLuint buffer) { DM_GL_CALL(PFNGLISBUFFERPROC, "glIsBuffer")(buffer); }
void APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    DM_GL_CALL(PFNGLBUFFERDATAPROC, "glBufferData")(target, size, data, usage);
}
// The driver's pointer is handed on unchanged; the wrapper keeps no record of the mapping or its
// size.
void* APIENTRY glMapBuffer(GLenum target, GLenum access) { DM_GL_CALL(PFNGLMAPBUFFERPROC, "glMapBuffer")(target, access); }
GLboolean APIENTRY glUnmapBuffer(GLenum target) { DM_GL_CALL(PFNGLUNMAPBUFFERPROC, "glUnmapBuffer")(target); }

void APIENTRY glGenFramebuffers(GLsizei n, GLuint* framebuffers) {
    DM_GL_CALL(PFNGLGENFRAMEBUFFERSPROC, "glGenFramebuffers")(n, framebuffers);
}
void APIENTRY glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    DM_GL_CALL(PFNGLDELETEFRAMEBUFFERSPROC, "glDeleteFramebuffers")(n, framebuffers);
}
void APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
    DM_GL_CALL(PFNGLBINDFRAMEBUFFERPROC, "glBindFramebuffer")(target, framebuffer);
}
// The status comes straight from the driver; interpreting it is left to the caller.
GLenum APIENTRY glCheckFramebufferStatus(GLenum target) {
    DM_GL_CALL(PFNGLCHECKFRAMEBUFFERSTATUSPROC, "glCheckFramebufferStatus")(target);
}
void APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                        GLuint renderbuffer) {
    // The argument list on the next line belongs to the macro's return expression, so no semicolon
    // may follow the macro here.
    DM_GL_CALL(PFNGLFRAMEBUFFERRENDERBUFFERPROC, "glFramebufferRenderbuffer")
    (target, attachment, renderbufferTarget, renderbuffer);
}
void APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                     GLint level) {
    DM_GL_CALL(PFNGLFRAMEBUFFERTEXTURE2DPROC, "glFramebufferTexture2D")(target, attachment, textureTarget, texture, level);
}
void APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                                GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
    // The call continues on the next line. The source corners come before the destination corners,
    // and since most of these parameters share the type GLint, the compiler would not notice a
    // swap.
    DM_GL_CALL(PFNGLBLITFRAMEBUFFERPROC, "glBlitFramebuffer")
    (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void APIENTRY glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    DM_GL_CALL(PFNGLGENRENDERBUFFERSPROC, "glGenRenderbuffers")(n, renderbuffers);
}
void APIENTRY glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
    DM_GL_CALL(PFNGLDELETERENDERBUFFERSPROC, "glDeleteRenderbuffers")(n, renderbuffers);
}
void APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    DM_GL_CALL(PFNGLBINDRENDERBUFFERPROC, "glBindRenderbuffer")(target, renderbuffer);
}
void APIENTRY glRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    DM_GL_CALL(PFNGLRENDERBUFFERSTORAGEPROC, "glRenderbufferStorage")(target, format, width, height);
}
void APIENTRY glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                               GLsizei height) {
    // `samples` comes second, before the format, unlike in the plain storage call above, and the
    // integer types would hide a mix-up.
    DM_GL_CALL(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, "glRenderbufferStorageMultisample")
    (target, samples, format, width, height);
}
// `values` is the caller's storage; the driver writes the result directly into it.
void APIENTRY glGetRenderbufferParameteriv(GLenum target, GLenum name, GLint* values) {
    DM_GL_CALL(PFNGLGETRENDERBUFFERPARAMETERIVPROC, "glGetRenderbufferParameteriv")(target, name, values);
}
