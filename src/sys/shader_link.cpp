/*
 * Turns a translated vertex shader and pixel shader into one linked GL program. LinkShaderPair
 * checks that the stages form a vertex and pixel pair, fixes up the pixel text against the vertex
 * reflection, and adds the alpha-test define when asked. It then compiles, links, and wires up the
 * uniform blocks and samplers. On any failure it returns program 0 with a message and deletes
 * every GL object it made up to then. The log helpers build those messages, DeleteShaderProgram
 * frees a returned program, and every call needs a current GL context.
 */
#include "sys/shader_link.h"

#include <epoxy/gl.h>

#include "sys/glsl_post_pass.h"

namespace sys {
namespace {

// The reported length counts the terminating null, so trailing nulls are trimmed; a length of 0 or
// less gives an empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

// A compiled shader object, or 0 with the log in `error`.
GLuint CompileShader(GLenum type, const std::string& text, const char* what, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    const GLint length = static_cast<GLint>(text.size());
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        error = std::string(what) + " shader does not compile: " + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The pixel text with the alpha-test macro defined, right after its #version line (which must come first).
std::string WithAlphaTest(const std::string& text) {
    const std::string define = std::string("#define ") + kAlphaTestDefine + "\n";
    // Text without a leading #version gets the define in front. For example, "#version 330\nvoid
    // main" becomes "#version 330\n#define …\nvoid main". A lone #version with no newline gets the
    // define on a new line after it.
    if (text.rfind("#version", 0) != 0) return define + text;
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos) return text + "\n" + define;
    std::string out = text;
    out.insert(lineEnd + 1, define);
    return out;
}

void BindBlock(GLuint program, ShaderStage stage, GLuint binding) {
    const GLuint index = glGetUniformBlockIndex(program, RegisterBlockName(stage));
    // A program with no such block gets GL_INVALID_INDEX, and then nothing is bound.
    if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, binding);
}

}  // namespace

ShaderLinkResult LinkShaderPair(const GlslShader& vertex, const GlslShader& pixel, bool alphaTest) {
    ShaderLinkResult result;
    if (vertex.reflection.stage != ShaderStage::Vertex || pixel.reflection.stage != ShaderStage::Pixel) {
        result.error = "shader stages do not form a vertex and pixel pair";
        return result;
    }
    const PixelFixupResult fixed = PairFixupPixelGlsl(vertex.reflection, pixel);
    if (!fixed.Ok()) {
        result.error = fixed.error;
        return result;
    }
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex.text, "vertex", result.error);
    if (vs == 0) return result;
    const GLuint ps = CompileShader(GL_FRAGMENT_SHADER, alphaTest ? WithAlphaTest(fixed.text) : fixed.text, "pixel",
                                    result.error);
    if (ps == 0) {
        glDeleteShader(vs);
        return result;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    glLinkProgram(program);
    // The shaders are detached and deleted right after linking, whatever the link status, so no
    // shader object outlives this call; the program keeps what it linked.
    glDetachShader(program, vs);
    glDetachShader(program, ps);
    glDeleteShader(vs);
    glDeleteShader(ps);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        result.error = "shader pair does not link: " + ProgramLog(program);
        glDeleteProgram(program);
        return result;
    }

    // GLSL 330 cannot bind blocks and units in the text.
    BindBlock(program, ShaderStage::Vertex, 0);
    BindBlock(program, ShaderStage::Pixel, 1);
    // glUniform1i sets values on the current program, so this program is made current for the loop
    // and the earlier one is restored afterwards.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (const ShaderSampler& sampler : pixel.reflection.samplers) {
        // Sampler register N maps to the uniform PS_sN on texture unit N; a sampler with no active
        // uniform has location -1 and is skipped.
        const std::string name = "PS_s" + std::to_string(sampler.samplerRegister);
        const GLint location = glGetUniformLocation(program, name.c_str());
        if (location >= 0) glUniform1i(location, sampler.samplerRegister);
    }
    glUseProgram(static_cast<GLuint>(previous));
    result.program = program;
    return result;
}

void DeleteShaderProgram(std::uint32_t program) {
    if (program != 0) glDeleteProgram(program);
}

}  // namespace sys
