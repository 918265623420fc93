#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLShader.h"

#include "Platform/Foundation/Log.h"

#include <GLES2/gl2.h>

std::unique_ptr<GLShader> GLShader::create(const std::string& vertex, const std::string& fragment,
                                           const std::map<std::string, unsigned>& attributes,
                                           const std::map<std::string, int>& uniforms) {
    std::unique_ptr<GLShader> shader(new GLShader);
    shader->attributes_ = attributes;
    for (const auto& [name, value] : uniforms)
        shader->uniforms_[name] = unsigned(value);
    if (!shader->loadShaders(vertex, fragment)) {
        FND_LOG_ERROR("GLShader", "cannot load the shader");
        return nullptr;
    }
    return shader;
}

GLShader::~GLShader() {
    if (program_) glDeleteProgram(program_);
}

unsigned GLShader::getUniform(const std::string& name) const {
    auto found = uniforms_.find(name);
    return found == uniforms_.end() ? ~0u : found->second;
}

unsigned GLShader::getAttribute(const std::string& name) const {
    auto found = attributes_.find(name);
    return found == attributes_.end() ? ~0u : found->second;
}

bool GLShader::compileShader(unsigned& shader, unsigned type, const std::string& source) {
    if (source.empty()) {
        FND_LOG_ERROR("GLShader", "failed to load the vertex shader");
        return false;
    }
    shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        glDeleteShader(shader);
        shader = 0;
        return false;
    }
    return true;
}

bool GLShader::linkProgram(unsigned program) {
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status != 0;
}

bool GLShader::loadShaders(const std::string& vertex, const std::string& fragment) {
    program_ = glCreateProgram();
    auto fail = [this](const char* message) {
        FND_LOG_ERROR("GLShader", "%s", message);
        if (vertex_) glDeleteShader(vertex_);
        if (fragment_) glDeleteShader(fragment_);
        glDeleteProgram(program_);
        vertex_ = fragment_ = program_ = 0;
        return false;
    };
    if (!compileShader(vertex_, GL_VERTEX_SHADER, vertex)) return fail("Failed to compile vertex shader");
    if (!compileShader(fragment_, GL_FRAGMENT_SHADER, fragment))
        return fail("Failed to compile fragment shader");
    glAttachShader(program_, vertex_);
    glAttachShader(program_, fragment_);
    for (const auto& [name, location] : attributes_)
        glBindAttribLocation(program_, location, name.c_str());
    if (!linkProgram(program_)) {
        FND_LOG_ERROR("GLShader", "failed to link program %u", program_);
        return fail("Failed to link program");
    }
    for (auto& [name, location] : uniforms_)
        location = unsigned(glGetUniformLocation(program_, name.c_str()));
    // The program keeps the stages.
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    return true;
}
