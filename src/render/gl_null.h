#pragma once
// A GL interface that does nothing, for tools that load models without a window or context.
// Queries answer zeros: glGetString gives "", glGenTextures writes 0s, the glCreate* calls give 0,
// glIsEnabled gives false, gluBuild2DMipmaps 0; glReadPixels leaves the buffer as it is.

#include "render/gl_interface.h"

namespace vyr {

class TNullGL : public TGLInterface {
public:
  void glEnable(GLenum) override {}
  void glDisable(GLenum) override {}
  void glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) override {}
  void glClearDepth(GLdouble) override {}
  void glClear(GLbitfield) override {}
  void glShadeModel(GLenum) override {}
  void glDepthFunc(GLenum) override {}
  void glBlendFunc(GLenum, GLenum) override {}
  void glHint(GLenum, GLenum) override {}
  void glPolygonMode(GLenum, GLenum) override {}
  void glPointSize(GLfloat) override {}
  void glPushAttrib(GLbitfield) override {}
  void glPopAttrib() override {}
  void glViewport(GLint, GLint, GLsizei, GLsizei) override {}
  void glMatrixMode(GLenum) override {}
  void glLoadIdentity() override {}
  void glPushMatrix() override {}
  void glPopMatrix() override {}
  void glMultMatrixf(const GLfloat*) override {}
  void glTranslatef(GLfloat, GLfloat, GLfloat) override {}
  void glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) override {}
  void glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) override {}
  void gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) override {}
  void glBegin(GLenum) override {}
  void glEnd() override {}
  void glVertex3f(GLfloat, GLfloat, GLfloat) override {}
  void glNormal3f(GLfloat, GLfloat, GLfloat) override {}
  void glColor3f(GLfloat, GLfloat, GLfloat) override {}
  void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) override {}
  void glTexCoord2f(GLfloat, GLfloat) override {}
  void glMultiTexCoord2f(GLenum, GLfloat, GLfloat) override {}
  void glGenTextures(GLsizei N, GLuint* Textures) override;
  void glDeleteTextures(GLsizei, const GLuint*) override {}
  void glBindTexture(GLenum, GLuint) override {}
  void glTexParameteri(GLenum, GLenum, GLint) override {}
  void glTexEnvi(GLenum, GLenum, GLint) override {}
  void glTexGeni(GLenum, GLenum, GLint) override {}
  void glTexGenfv(GLenum, GLenum, const GLfloat*) override {}
  void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                    const void*) override {}
  void glActiveTextureARB(GLenum) override {}
  GLint gluBuild2DMipmaps(GLenum Target, GLint InternalFormat, GLsizei Width, GLsizei Height,
                          GLenum Format, GLenum Type, const void* Pixels) override;
  GLhandleARB glCreateShaderObjectARB(GLenum Type) override;
  void glShaderSourceARB(GLhandleARB, GLsizei, const GLcharARB**, const GLint*) override {}
  void glCompileShaderARB(GLhandleARB) override {}
  GLhandleARB glCreateProgramObjectARB() override;
  void glAttachObjectARB(GLhandleARB, GLhandleARB) override {}
  void glLinkProgramARB(GLhandleARB) override {}
  void glUseProgramObjectARB(GLhandleARB) override {}
  void glGetObjectParameterivARB(GLhandleARB Object, GLenum Name, GLint* Params) override;
  void glGetInfoLogARB(GLhandleARB Object, GLsizei MaxLength, GLsizei* Length,
                       GLcharARB* InfoLog) override;
  void glDeleteObjectARB(GLhandleARB) override {}
  const GLubyte* glGetString(GLenum Name) override;
  void glGetIntegerv(GLenum Name, GLint* Params) override;
  void glGetFloatv(GLenum Name, GLfloat* Params) override;
  GLboolean glIsEnabled(GLenum Cap) override;
  void glPixelStorei(GLenum, GLint) override {}
  void glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) override {}
  void glFinish() override {}

  // ---- Added for the wireframe, the markers and unlit meshes under the shaders (to join the
  // entry list) ----
  void glPolygonOffset(GLfloat, GLfloat) override {}
  void glLineWidth(GLfloat) override {}
  GLint glGetUniformLocationARB(GLhandleARB, const GLcharARB*) override { return -1; }
  void glUniform1iARB(GLint, GLint) override {}
};

} // namespace vyr
