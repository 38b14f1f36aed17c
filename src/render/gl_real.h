#pragma once
// The GL interface over libGL and libGLU, in whatever context is current on the calling thread.
// OpenGL 1.x and GLU are linked; the ARB multitexture and shader-object entries are looked up
// once, when the interface is made, through the loader it is given. A missing entry never
// crashes: its call does nothing, and a query through it answers 0 (a zero handle, parameters
// and info-log lengths of 0, an empty info log). glGetString answers "" where GL gives nothing.

#include "render/gl_interface.h"

namespace vyr {

// Finds an entry point by name in the current context's GL; nullptr when there is none.
using TGetProcAddress = void* (*)(const char* Name);

class TRealGL : public TGLInterface {
public:
  // Loader may be nullptr: then every looked-up entry is missing.
  explicit TRealGL(TGetProcAddress Loader);

  // Whether the loader gave every multitexture and shader-object entry.
  bool HasMultitexture() const { return ActiveTextureEntry && MultiTexCoord2fEntry; }
  bool HasShaderObjects() const;

  void glEnable(GLenum Cap) override;
  void glDisable(GLenum Cap) override;
  void glClearColor(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) override;
  void glClearDepth(GLdouble Depth) override;
  void glClear(GLbitfield Mask) override;
  void glShadeModel(GLenum Mode) override;
  void glDepthFunc(GLenum Func) override;
  void glBlendFunc(GLenum SFactor, GLenum DFactor) override;
  void glHint(GLenum Target, GLenum Mode) override;
  void glPolygonMode(GLenum Face, GLenum Mode) override;
  void glPointSize(GLfloat Size) override;
  void glPushAttrib(GLbitfield Mask) override;
  void glPopAttrib() override;
  void glViewport(GLint X, GLint Y, GLsizei Width, GLsizei Height) override;
  void glMatrixMode(GLenum Mode) override;
  void glLoadIdentity() override;
  void glPushMatrix() override;
  void glPopMatrix() override;
  void glMultMatrixf(const GLfloat* M) override;
  void glTranslatef(GLfloat X, GLfloat Y, GLfloat Z) override;
  void glRotatef(GLfloat Angle, GLfloat X, GLfloat Y, GLfloat Z) override;
  void glOrtho(GLdouble Left, GLdouble Right, GLdouble Bottom, GLdouble Top, GLdouble Near,
               GLdouble Far) override;
  void gluPerspective(GLdouble FovY, GLdouble Aspect, GLdouble Near, GLdouble Far) override;
  void glBegin(GLenum Mode) override;
  void glEnd() override;
  void glVertex3f(GLfloat X, GLfloat Y, GLfloat Z) override;
  void glNormal3f(GLfloat X, GLfloat Y, GLfloat Z) override;
  void glColor3f(GLfloat Red, GLfloat Green, GLfloat Blue) override;
  void glColor4f(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) override;
  void glTexCoord2f(GLfloat S, GLfloat T) override;
  void glMultiTexCoord2f(GLenum Unit, GLfloat S, GLfloat T) override;
  void glGenTextures(GLsizei N, GLuint* Textures) override;
  void glDeleteTextures(GLsizei N, const GLuint* Textures) override;
  void glBindTexture(GLenum Target, GLuint Texture) override;
  void glTexParameteri(GLenum Target, GLenum Name, GLint Param) override;
  void glTexEnvi(GLenum Target, GLenum Name, GLint Param) override;
  void glTexGeni(GLenum Coord, GLenum Name, GLint Param) override;
  void glTexGenfv(GLenum Coord, GLenum Name, const GLfloat* Params) override;
  void glTexImage2D(GLenum Target, GLint Level, GLint InternalFormat, GLsizei Width, GLsizei Height,
                    GLint Border, GLenum Format, GLenum Type, const void* Pixels) override;
  void glActiveTextureARB(GLenum Unit) override;
  GLint gluBuild2DMipmaps(GLenum Target, GLint InternalFormat, GLsizei Width, GLsizei Height,
                          GLenum Format, GLenum Type, const void* Pixels) override;
  GLhandleARB glCreateShaderObjectARB(GLenum Type) override;
  void glShaderSourceARB(GLhandleARB Shader, GLsizei Count, const GLcharARB** Strings,
                         const GLint* Lengths) override;
  void glCompileShaderARB(GLhandleARB Shader) override;
  GLhandleARB glCreateProgramObjectARB() override;
  void glAttachObjectARB(GLhandleARB Program, GLhandleARB Shader) override;
  void glLinkProgramARB(GLhandleARB Program) override;
  void glUseProgramObjectARB(GLhandleARB Program) override;
  void glGetObjectParameterivARB(GLhandleARB Object, GLenum Name, GLint* Params) override;
  void glGetInfoLogARB(GLhandleARB Object, GLsizei MaxLength, GLsizei* Length,
                       GLcharARB* InfoLog) override;
  void glDeleteObjectARB(GLhandleARB Object) override;
  const GLubyte* glGetString(GLenum Name) override;
  void glGetIntegerv(GLenum Name, GLint* Params) override;
  void glGetFloatv(GLenum Name, GLfloat* Params) override;
  GLboolean glIsEnabled(GLenum Cap) override;
  void glPixelStorei(GLenum Name, GLint Param) override;
  void glReadPixels(GLint X, GLint Y, GLsizei Width, GLsizei Height, GLenum Format, GLenum Type,
                    void* Pixels) override;
  void glFinish() override;

  // ---- Added for the wireframe, the markers and unlit meshes under the shaders (to join the
  // entry list) ----
  void glPolygonOffset(GLfloat Factor, GLfloat Units) override;
  void glLineWidth(GLfloat Width) override;
  GLint glGetUniformLocationARB(GLhandleARB Program, const GLcharARB* Name) override;
  void glUniform1iARB(GLint Location, GLint Value) override;

private:
  PFNGLACTIVETEXTUREARBPROC ActiveTextureEntry = nullptr;
  PFNGLMULTITEXCOORD2FARBPROC MultiTexCoord2fEntry = nullptr;
  PFNGLCREATESHADEROBJECTARBPROC CreateShaderObjectEntry = nullptr;
  PFNGLSHADERSOURCEARBPROC ShaderSourceEntry = nullptr;
  PFNGLCOMPILESHADERARBPROC CompileShaderEntry = nullptr;
  PFNGLCREATEPROGRAMOBJECTARBPROC CreateProgramObjectEntry = nullptr;
  PFNGLATTACHOBJECTARBPROC AttachObjectEntry = nullptr;
  PFNGLLINKPROGRAMARBPROC LinkProgramEntry = nullptr;
  PFNGLUSEPROGRAMOBJECTARBPROC UseProgramObjectEntry = nullptr;
  PFNGLGETOBJECTPARAMETERIVARBPROC GetObjectParameterivEntry = nullptr;
  PFNGLGETINFOLOGARBPROC GetInfoLogEntry = nullptr;
  PFNGLGETUNIFORMLOCATIONARBPROC GetUniformLocationEntry = nullptr;
  PFNGLUNIFORM1IARBPROC Uniform1iEntry = nullptr;
  PFNGLDELETEOBJECTARBPROC DeleteObjectEntry = nullptr;
};

} // namespace vyr
