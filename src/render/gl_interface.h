#pragma once
// Every OpenGL and GLU entry point that the viewer calls, under its own name. Drawing code calls
// GL only through this interface: the real one calls libGL and libGLU in the current context, the
// recording one logs each call for tests, the null one does nothing for tools without a context.

#include <GL/gl.h>
#include <GL/glext.h>

namespace vyr {

class TGLInterface {
public:
  virtual ~TGLInterface() = default;

  // State
  virtual void glEnable(GLenum Cap) = 0;
  virtual void glDisable(GLenum Cap) = 0;
  virtual void glClearColor(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) = 0;
  virtual void glClearDepth(GLdouble Depth) = 0;
  virtual void glClear(GLbitfield Mask) = 0;
  virtual void glShadeModel(GLenum Mode) = 0;
  virtual void glDepthFunc(GLenum Func) = 0;
  virtual void glBlendFunc(GLenum SFactor, GLenum DFactor) = 0;
  virtual void glHint(GLenum Target, GLenum Mode) = 0;
  virtual void glPolygonMode(GLenum Face, GLenum Mode) = 0;
  virtual void glPointSize(GLfloat Size) = 0;
  virtual void glPushAttrib(GLbitfield Mask) = 0;
  virtual void glPopAttrib() = 0;

  // Matrices
  virtual void glViewport(GLint X, GLint Y, GLsizei Width, GLsizei Height) = 0;
  virtual void glMatrixMode(GLenum Mode) = 0;
  virtual void glLoadIdentity() = 0;
  virtual void glPushMatrix() = 0;
  virtual void glPopMatrix() = 0;
  virtual void glMultMatrixf(const GLfloat* M) = 0; // 16 values, column-major
  virtual void glTranslatef(GLfloat X, GLfloat Y, GLfloat Z) = 0;
  virtual void glRotatef(GLfloat Angle, GLfloat X, GLfloat Y, GLfloat Z) = 0;
  virtual void glOrtho(GLdouble Left, GLdouble Right, GLdouble Bottom, GLdouble Top, GLdouble Near,
                       GLdouble Far) = 0;
  virtual void gluPerspective(GLdouble FovY, GLdouble Aspect, GLdouble Near, GLdouble Far) = 0;

  // Immediate mode
  virtual void glBegin(GLenum Mode) = 0;
  virtual void glEnd() = 0;
  virtual void glVertex3f(GLfloat X, GLfloat Y, GLfloat Z) = 0;
  virtual void glNormal3f(GLfloat X, GLfloat Y, GLfloat Z) = 0;
  virtual void glColor3f(GLfloat Red, GLfloat Green, GLfloat Blue) = 0;
  virtual void glColor4f(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) = 0;
  virtual void glTexCoord2f(GLfloat S, GLfloat T) = 0;
  virtual void glMultiTexCoord2f(GLenum Unit, GLfloat S, GLfloat T) = 0;

  // Textures
  virtual void glGenTextures(GLsizei N, GLuint* Textures) = 0;
  virtual void glDeleteTextures(GLsizei N, const GLuint* Textures) = 0;
  virtual void glBindTexture(GLenum Target, GLuint Texture) = 0;
  virtual void glTexParameteri(GLenum Target, GLenum Name, GLint Param) = 0;
  virtual void glTexEnvi(GLenum Target, GLenum Name, GLint Param) = 0;
  virtual void glTexGeni(GLenum Coord, GLenum Name, GLint Param) = 0;
  virtual void glTexGenfv(GLenum Coord, GLenum Name, const GLfloat* Params) = 0; // 4 values
  virtual void glTexImage2D(GLenum Target, GLint Level, GLint InternalFormat, GLsizei Width,
                            GLsizei Height, GLint Border, GLenum Format, GLenum Type,
                            const void* Pixels) = 0;
  virtual void glActiveTextureARB(GLenum Unit) = 0;
  virtual GLint gluBuild2DMipmaps(GLenum Target, GLint InternalFormat, GLsizei Width,
                                  GLsizei Height, GLenum Format, GLenum Type,
                                  const void* Pixels) = 0;

  // GLSL through the ARB shader objects
  virtual GLhandleARB glCreateShaderObjectARB(GLenum Type) = 0;
  virtual void glShaderSourceARB(GLhandleARB Shader, GLsizei Count, const GLcharARB** Strings,
                                 const GLint* Lengths) = 0;
  virtual void glCompileShaderARB(GLhandleARB Shader) = 0;
  virtual GLhandleARB glCreateProgramObjectARB() = 0;
  virtual void glAttachObjectARB(GLhandleARB Program, GLhandleARB Shader) = 0;
  virtual void glLinkProgramARB(GLhandleARB Program) = 0;
  virtual void glUseProgramObjectARB(GLhandleARB Program) = 0;
  virtual void glGetObjectParameterivARB(GLhandleARB Object, GLenum Name, GLint* Params) = 0;
  virtual void glGetInfoLogARB(GLhandleARB Object, GLsizei MaxLength, GLsizei* Length,
                               GLcharARB* InfoLog) = 0;
  virtual void glDeleteObjectARB(GLhandleARB Object) = 0;

  // Queries and read-back: version and extension strings, state for checks, pictures.
  virtual const GLubyte* glGetString(GLenum Name) = 0;
  virtual void glGetIntegerv(GLenum Name, GLint* Params) = 0;
  virtual void glGetFloatv(GLenum Name, GLfloat* Params) = 0;
  virtual GLboolean glIsEnabled(GLenum Cap) = 0;
  virtual void glPixelStorei(GLenum Name, GLint Param) = 0;
  virtual void glReadPixels(GLint X, GLint Y, GLsizei Width, GLsizei Height, GLenum Format,
                            GLenum Type, void* Pixels) = 0;
  virtual void glFinish() = 0;

  // ---- Added for the wireframe, the markers and unlit meshes under the shaders (to join the
  // entry list) ----
  virtual void glPolygonOffset(GLfloat Factor, GLfloat Units) = 0;
  virtual void glLineWidth(GLfloat Width) = 0;
  virtual GLint glGetUniformLocationARB(GLhandleARB Program, const GLcharARB* Name) = 0;
  virtual void glUniform1iARB(GLint Location, GLint Value) = 0;
};

} // namespace vyr

namespace vyr {

// The interface that drawing goes through: the viewer sets the real one once its context is
// current, tests set a recording one; until then it is the null one.
TGLInterface& GL();
void SetGL(TGLInterface* Interface); // nullptr returns to the null interface

} // namespace vyr
