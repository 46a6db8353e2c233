// The location screen's sea for a locked location: slower waves, darkened and drained of colour.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_time;
uniform float u_windowsize;

void main()
{
    vec2 uv = v_texCoord;
    uv.x += sin(uv.y * 10.0 + u_time * 0.8) * 0.002;
    vec4 tex = texture2D(u_texture, uv);
    float luma = dot(tex.rgb, vec3(0.299, 0.587, 0.114));
    float height = clamp(gl_FragCoord.y / max(u_windowsize, 1.0), 0.0, 1.0);
    vec3 rgb = mix(tex.rgb, vec3(luma) * vec3(0.75, 0.8, 0.95), 0.7) * (0.45 + 0.15 * height);
    gl_FragColor = vec4(rgb, tex.a);
}
