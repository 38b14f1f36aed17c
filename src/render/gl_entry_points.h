// Every OpenGL and GLU entry point that the viewer calls, listed once. The GL interface, the real
// and the null implementation are made from this list; adding an entry point is one line here
// (and, for the tests' recording interface, its body there).
//
// No include guard on purpose: an includer defines VYR_GL_ENTRY, and VYR_GL_EXTENSION_ENTRY where
// looked-up entries differ, includes this file where the expansions go, and gets one expansion
// per entry. Both macros are undefined at the end.
//
//   VYR_GL_ENTRY(Result, Name, (Parameters), (Arguments), Empty)
//     An entry point linked from libGL or libGLU.
//   VYR_GL_EXTENSION_ENTRY(Result, Name, (Parameters), (Arguments), Empty, Extension, LookUpName)
//     An entry point looked up as LookUpName when the real interface is made. Extension groups
//     the entries that are only of use all together (Multitexture, ShaderObjects, VertexBuffers,
//     BaseVertex).
//
// Empty is the body of the null interface's entry, run too where a looked-up entry is missing
// and where a linked one answers a null pointer: queries answer zeros and "", so that callers
// never read what nothing wrote.

#ifndef VYR_GL_EXTENSION_ENTRY
#define VYR_GL_EXTENSION_ENTRY(Result, Name, Params, Args, Empty, Extension, LookUpName)           \
  VYR_GL_ENTRY(Result, Name, Params, Args, Empty)
#endif

// State
VYR_GL_ENTRY(void, glEnable, (GLenum Cap), (Cap), {})
VYR_GL_ENTRY(void, glDisable, (GLenum Cap), (Cap), {})
VYR_GL_ENTRY(void, glClearColor, (GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha),
             (Red, Green, Blue, Alpha), {})
VYR_GL_ENTRY(void, glClearDepth, (GLdouble Depth), (Depth), {})
VYR_GL_ENTRY(void, glClear, (GLbitfield Mask), (Mask), {})
VYR_GL_ENTRY(void, glShadeModel, (GLenum Mode), (Mode), {})
VYR_GL_ENTRY(void, glDepthFunc, (GLenum Func), (Func), {})
VYR_GL_ENTRY(void, glBlendFunc, (GLenum SFactor, GLenum DFactor), (SFactor, DFactor), {})
VYR_GL_ENTRY(void, glHint, (GLenum Target, GLenum Mode), (Target, Mode), {})
VYR_GL_ENTRY(void, glPolygonMode, (GLenum Face, GLenum Mode), (Face, Mode), {})
VYR_GL_ENTRY(void, glPointSize, (GLfloat Size), (Size), {})
VYR_GL_ENTRY(void, glPushAttrib, (GLbitfield Mask), (Mask), {})
VYR_GL_ENTRY(void, glPopAttrib, (), (), {})

// Matrices
VYR_GL_ENTRY(void, glViewport, (GLint X, GLint Y, GLsizei Width, GLsizei Height),
             (X, Y, Width, Height), {})
VYR_GL_ENTRY(void, glMatrixMode, (GLenum Mode), (Mode), {})
VYR_GL_ENTRY(void, glLoadIdentity, (), (), {})
VYR_GL_ENTRY(void, glPushMatrix, (), (), {})
VYR_GL_ENTRY(void, glPopMatrix, (), (), {})
VYR_GL_ENTRY(void, glMultMatrixf, (const GLfloat* M), (M), {}) // 16 values, column-major
VYR_GL_ENTRY(void, glTranslatef, (GLfloat X, GLfloat Y, GLfloat Z), (X, Y, Z), {})
VYR_GL_ENTRY(void, glRotatef, (GLfloat Angle, GLfloat X, GLfloat Y, GLfloat Z), (Angle, X, Y, Z),
             {})
VYR_GL_ENTRY(void, glOrtho,
             (GLdouble Left, GLdouble Right, GLdouble Bottom, GLdouble Top, GLdouble Near,
              GLdouble Far),
             (Left, Right, Bottom, Top, Near, Far), {})
VYR_GL_ENTRY(void, gluPerspective, (GLdouble FovY, GLdouble Aspect, GLdouble Near, GLdouble Far),
             (FovY, Aspect, Near, Far), {})

// Immediate mode
VYR_GL_ENTRY(void, glBegin, (GLenum Mode), (Mode), {})
VYR_GL_ENTRY(void, glEnd, (), (), {})
VYR_GL_ENTRY(void, glVertex3f, (GLfloat X, GLfloat Y, GLfloat Z), (X, Y, Z), {})
VYR_GL_ENTRY(void, glNormal3f, (GLfloat X, GLfloat Y, GLfloat Z), (X, Y, Z), {})
VYR_GL_ENTRY(void, glColor3f, (GLfloat Red, GLfloat Green, GLfloat Blue), (Red, Green, Blue), {})
VYR_GL_ENTRY(void, glColor4f, (GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha),
             (Red, Green, Blue, Alpha), {})
VYR_GL_ENTRY(void, glTexCoord2f, (GLfloat S, GLfloat T), (S, T), {})
VYR_GL_EXTENSION_ENTRY(void, glMultiTexCoord2f, (GLenum Unit, GLfloat S, GLfloat T), (Unit, S, T),
                       {}, Multitexture, glMultiTexCoord2fARB)

// Vertex arrays from buffer objects
VYR_GL_ENTRY(void, glEnableClientState, (GLenum Array), (Array), {})
VYR_GL_ENTRY(void, glDisableClientState, (GLenum Array), (Array), {})
VYR_GL_ENTRY(void, glVertexPointer, (GLint Size, GLenum Type, GLsizei Stride, const void* Pointer),
             (Size, Type, Stride, Pointer), {})
VYR_GL_ENTRY(void, glNormalPointer, (GLenum Type, GLsizei Stride, const void* Pointer),
             (Type, Stride, Pointer), {})
VYR_GL_ENTRY(void, glTexCoordPointer,
             (GLint Size, GLenum Type, GLsizei Stride, const void* Pointer),
             (Size, Type, Stride, Pointer), {})
VYR_GL_ENTRY(void, glDrawArrays, (GLenum Mode, GLint First, GLsizei Count), (Mode, First, Count),
             {})
VYR_GL_ENTRY(void, glDrawElements, (GLenum Mode, GLsizei Count, GLenum Type, const void* Indices),
             (Mode, Count, Type, Indices), {})
VYR_GL_EXTENSION_ENTRY(void, glClientActiveTexture, (GLenum Unit), (Unit), {}, Multitexture,
                       glClientActiveTextureARB)
VYR_GL_EXTENSION_ENTRY(
    void, glGenBuffers, (GLsizei N, GLuint* Buffers), (N, Buffers),
    {
      for (GLsizei I = 0; I < N; ++I)
        Buffers[I] = 0;
    },
    VertexBuffers, glGenBuffersARB)
VYR_GL_EXTENSION_ENTRY(void, glDeleteBuffers, (GLsizei N, const GLuint* Buffers), (N, Buffers), {},
                       VertexBuffers, glDeleteBuffersARB)
VYR_GL_EXTENSION_ENTRY(void, glBindBuffer, (GLenum Target, GLuint Buffer), (Target, Buffer), {},
                       VertexBuffers, glBindBufferARB)
VYR_GL_EXTENSION_ENTRY(void, glBufferData,
                       (GLenum Target, GLsizeiptr Size, const void* Data, GLenum Usage),
                       (Target, Size, Data, Usage), {}, VertexBuffers, glBufferDataARB)
// GL 3.2: the caller checks the version or extension first, a missing entry draws nothing.
VYR_GL_EXTENSION_ENTRY(void, glDrawRangeElementsBaseVertex,
                       (GLenum Mode, GLuint Start, GLuint End, GLsizei Count, GLenum Type,
                        const void* Indices, GLint BaseVertex),
                       (Mode, Start, End, Count, Type, Indices, BaseVertex), {}, BaseVertex,
                       glDrawRangeElementsBaseVertex)

// Textures
VYR_GL_ENTRY(void, glGenTextures, (GLsizei N, GLuint* Textures), (N, Textures), {
  for (GLsizei I = 0; I < N; ++I)
    Textures[I] = 0;
})
VYR_GL_ENTRY(void, glDeleteTextures, (GLsizei N, const GLuint* Textures), (N, Textures), {})
VYR_GL_ENTRY(void, glBindTexture, (GLenum Target, GLuint Texture), (Target, Texture), {})
VYR_GL_ENTRY(void, glTexParameteri, (GLenum Target, GLenum Name, GLint Param),
             (Target, Name, Param), {})
VYR_GL_ENTRY(void, glTexEnvi, (GLenum Target, GLenum Name, GLint Param), (Target, Name, Param), {})
VYR_GL_ENTRY(void, glTexGeni, (GLenum Coord, GLenum Name, GLint Param), (Coord, Name, Param), {})
VYR_GL_ENTRY(void, glTexGenfv, (GLenum Coord, GLenum Name, const GLfloat* Params),
             (Coord, Name, Params), {}) // 4 values
VYR_GL_ENTRY(void, glTexImage2D,
             (GLenum Target, GLint Level, GLint InternalFormat, GLsizei Width, GLsizei Height,
              GLint Border, GLenum Format, GLenum Type, const void* Pixels),
             (Target, Level, InternalFormat, Width, Height, Border, Format, Type, Pixels), {})
VYR_GL_EXTENSION_ENTRY(void, glActiveTextureARB, (GLenum Unit), (Unit), {}, Multitexture,
                       glActiveTextureARB)
VYR_GL_ENTRY(GLint, gluBuild2DMipmaps,
             (GLenum Target, GLint InternalFormat, GLsizei Width, GLsizei Height, GLenum Format,
              GLenum Type, const void* Pixels),
             (Target, InternalFormat, Width, Height, Format, Type, Pixels), { return 0; })

// GLSL through the ARB shader objects
VYR_GL_EXTENSION_ENTRY(
    GLhandleARB, glCreateShaderObjectARB, (GLenum Type), (Type), { return 0; }, ShaderObjects,
    glCreateShaderObjectARB)
VYR_GL_EXTENSION_ENTRY(void, glShaderSourceARB,
                       (GLhandleARB Shader, GLsizei Count, const GLcharARB** Strings,
                        const GLint* Lengths),
                       (Shader, Count, Strings, Lengths), {}, ShaderObjects, glShaderSourceARB)
VYR_GL_EXTENSION_ENTRY(void, glCompileShaderARB, (GLhandleARB Shader), (Shader), {}, ShaderObjects,
                       glCompileShaderARB)
VYR_GL_EXTENSION_ENTRY(
    GLhandleARB, glCreateProgramObjectARB, (), (), { return 0; }, ShaderObjects,
    glCreateProgramObjectARB)
VYR_GL_EXTENSION_ENTRY(void, glAttachObjectARB, (GLhandleARB Program, GLhandleARB Shader),
                       (Program, Shader), {}, ShaderObjects, glAttachObjectARB)
VYR_GL_EXTENSION_ENTRY(void, glLinkProgramARB, (GLhandleARB Program), (Program), {}, ShaderObjects,
                       glLinkProgramARB)
VYR_GL_EXTENSION_ENTRY(void, glUseProgramObjectARB, (GLhandleARB Program), (Program), {},
                       ShaderObjects, glUseProgramObjectARB)
VYR_GL_EXTENSION_ENTRY(
    void, glGetObjectParameterivARB, (GLhandleARB Object, GLenum Name, GLint* Params),
    (Object, Name, Params), { *Params = 0; }, ShaderObjects, glGetObjectParameterivARB)
VYR_GL_EXTENSION_ENTRY(
    void, glGetInfoLogARB,
    (GLhandleARB Object, GLsizei MaxLength, GLsizei* Length, GLcharARB* InfoLog),
    (Object, MaxLength, Length, InfoLog),
    {
      if (MaxLength > 0) InfoLog[0] = '\0';
      if (Length) *Length = 0;
    },
    ShaderObjects, glGetInfoLogARB)
VYR_GL_EXTENSION_ENTRY(void, glDeleteObjectARB, (GLhandleARB Object), (Object), {}, ShaderObjects,
                       glDeleteObjectARB)

// Queries and read-back: version and extension strings, state for checks, pictures.
VYR_GL_ENTRY(const GLubyte*, glGetString, (GLenum Name), (Name),
             { return reinterpret_cast<const GLubyte*>(""); })
VYR_GL_ENTRY(void, glGetIntegerv, (GLenum Name, GLint* Params), (Name, Params), { Params[0] = 0; })
VYR_GL_ENTRY(void, glGetFloatv, (GLenum Name, GLfloat* Params), (Name, Params), { Params[0] = 0; })
VYR_GL_ENTRY(void, glGetLightfv, (GLenum Light, GLenum Name, GLfloat* Params),
             (Light, Name, Params), { Params[0] = 0; })
VYR_GL_ENTRY(GLboolean, glIsEnabled, (GLenum Cap), (Cap), { return GL_FALSE; })
VYR_GL_ENTRY(void, glPixelStorei, (GLenum Name, GLint Param), (Name, Param), {})
VYR_GL_ENTRY(void, glReadPixels,
             (GLint X, GLint Y, GLsizei Width, GLsizei Height, GLenum Format, GLenum Type,
              void* Pixels),
             (X, Y, Width, Height, Format, Type, Pixels), {}) // null: leaves Pixels as they are
VYR_GL_ENTRY(void, glFinish, (), (), {})

// ---- Added for the wireframe, the markers and unlit meshes under the shaders ----
VYR_GL_ENTRY(void, glPolygonOffset, (GLfloat Factor, GLfloat Units), (Factor, Units), {})
VYR_GL_ENTRY(void, glLineWidth, (GLfloat Width), (Width), {})
VYR_GL_EXTENSION_ENTRY(
    GLint, glGetUniformLocationARB, (GLhandleARB Program, const GLcharARB* Name), (Program, Name),
    { return -1; }, ShaderObjects, glGetUniformLocationARB)
VYR_GL_EXTENSION_ENTRY(void, glUniform1iARB, (GLint Location, GLint Value), (Location, Value), {},
                       ShaderObjects, glUniform1iARB)

// ---- Added for pictures of a size of their own, drawn offscreen in the window's context ----
VYR_GL_EXTENSION_ENTRY(
    void, glGenFramebuffers, (GLsizei N, GLuint* Framebuffers), (N, Framebuffers),
    {
      for (GLsizei I = 0; I < N; ++I)
        Framebuffers[I] = 0;
    },
    Framebuffers, glGenFramebuffers)
VYR_GL_EXTENSION_ENTRY(void, glDeleteFramebuffers, (GLsizei N, const GLuint* Framebuffers),
                       (N, Framebuffers), {}, Framebuffers, glDeleteFramebuffers)
VYR_GL_EXTENSION_ENTRY(void, glBindFramebuffer, (GLenum Target, GLuint Framebuffer),
                       (Target, Framebuffer), {}, Framebuffers, glBindFramebuffer)
VYR_GL_EXTENSION_ENTRY(
    GLenum, glCheckFramebufferStatus, (GLenum Target), (Target), { return 0; }, Framebuffers,
    glCheckFramebufferStatus)
VYR_GL_EXTENSION_ENTRY(
    void, glGenRenderbuffers, (GLsizei N, GLuint* Renderbuffers), (N, Renderbuffers),
    {
      for (GLsizei I = 0; I < N; ++I)
        Renderbuffers[I] = 0;
    },
    Framebuffers, glGenRenderbuffers)
VYR_GL_EXTENSION_ENTRY(void, glDeleteRenderbuffers, (GLsizei N, const GLuint* Renderbuffers),
                       (N, Renderbuffers), {}, Framebuffers, glDeleteRenderbuffers)
VYR_GL_EXTENSION_ENTRY(void, glBindRenderbuffer, (GLenum Target, GLuint Renderbuffer),
                       (Target, Renderbuffer), {}, Framebuffers, glBindRenderbuffer)
VYR_GL_EXTENSION_ENTRY(void, glRenderbufferStorage,
                       (GLenum Target, GLenum InternalFormat, GLsizei Width, GLsizei Height),
                       (Target, InternalFormat, Width, Height), {}, Framebuffers,
                       glRenderbufferStorage)
VYR_GL_EXTENSION_ENTRY(void, glFramebufferRenderbuffer,
                       (GLenum Target, GLenum Attachment, GLenum RenderbufferTarget,
                        GLuint Renderbuffer),
                       (Target, Attachment, RenderbufferTarget, Renderbuffer), {}, Framebuffers,
                       glFramebufferRenderbuffer)

#undef VYR_GL_ENTRY
#undef VYR_GL_EXTENSION_ENTRY
