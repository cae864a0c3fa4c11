/*
 * Encodes RGBA pictures and optional stereo sound into an MP4 file with FFmpeg. A successful
 * open() comes first, then addFrame() and addSound() in any mix, then finish() once. Both streams
 * share one State: pictures go straight to their encoder, sound waits in pending until a full
 * block is there, and drain() moves finished packets into the file. The first encoding error sets
 * failed, after which further input is refused.
 */
#include "tools/videos/ClipEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace el::videos {

struct ClipEncoder::State {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* vframe = nullptr;
  AVFrame* aframe = nullptr;
  AVPacket* pkt = nullptr;
  std::vector<float> pending;  // interleaved sound not yet encoded
  int64_t nextPicture = 0, nextSample = 0;
  int w = 0, h = 0;
  bool failed = false;

  // Frees whatever open() got as far as creating, so its early returns need no clean-up. The file
  // is closed here too, before the context that holds its handle is freed.
  ~State() {
    sws_freeContext(sws);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // Writes out all packets the encoder has ready. EAGAIN only means that it wants more input, and
  // EOF that it is fully flushed, so both count as success.
  bool drain(AVCodecContext* c, AVStream* st) {
    for (;;) {
      int r = avcodec_receive_packet(c, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The encoder counts in its own time base, but the muxer may have chosen another for the
      // stream when the header was written.
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
    }
  }

  // Encodes pending in blocks of n frames and keeps the rest for the next call. With n = 1024,
  // 2500 waiting frames make two blocks and leave 452; with last set, those go out as a third
  // block filled up with 572 silent frames. pending must hold whole left-right pairs: a single
  // leftover value would give take = 0 and the loop would not end.
  bool encodeSound(bool last) {
    const int n = audio->frame_size > 0 ? audio->frame_size : 1024;
    size_t at = 0;
    while (pending.size() - at >= size_t(n) * 2 || (last && pending.size() > at)) {
      size_t take = std::min(size_t(n), (pending.size() - at) / 2);
      // The encoder may still hold a reference to the previous block's buffer, which must not be
      // overwritten.
      av_frame_make_writable(aframe);
      aframe->nb_samples = n;
      auto* l = reinterpret_cast<float*>(aframe->data[0]);
      auto* r = reinterpret_cast<float*>(aframe->data[1]);
      for (int i = 0; i < n; ++i) {
        bool have = size_t(i) < take;
        l[i] = have ? pending[at + 2 * i] : 0.0f;
        r[i] = have ? pending[at + 2 * i + 1] : 0.0f;
      }
      at += take * 2;
      aframe->pts = nextSample;
      nextSample += n;
      if (avcodec_send_frame(audio, aframe) < 0 || !drain(audio, as)) return false;
    }
    pending.erase(pending.begin(), pending.begin() + long(at));
    return true;
  }
};

ClipEncoder::ClipEncoder() : s_(std::make_unique<State>()) {}
// Defined here because the State that s_ owns must be a complete type where it is deleted.
ClipEncoder::~ClipEncoder() = default;

// A rate of 0 or less makes a clip without sound, and addSound() then returns false. The file is
// opened only after the encoders are, so a missing encoder leaves an existing file untouched.
bool ClipEncoder::open(const std::string& file, int w, int h, int fps, int rate,
                       std::string& error) {
  State& s = *s_;
  s.w = w, s.h = h;
  if (avformat_alloc_output_context2(&s.fmt, nullptr, "mp4", file.c_str()) < 0) {
    error = "no MP4 muxer";
    return false;
  }
  const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!vc) {
    error = "no MPEG-4 encoder";
    return false;
  }
  s.vs = avformat_new_stream(s.fmt, nullptr);
  s.video = avcodec_alloc_context3(vc);
  s.video->width = w;
  s.video->height = h;
  s.video->pix_fmt = AV_PIX_FMT_YUV420P;
  s.video->time_base = AVRational{1, fps};
  s.video->framerate = AVRational{fps, 1};
  s.video->gop_size = fps;  // a key picture every second keeps seeking cheap
  // Widened first so that the product can't overflow an int: 1280 x 720 at 25 pictures a second
  // gives 3,840,000 bits per second.
  s.video->bit_rate = int64_t(w) * h * fps / 6;
  s.video->thread_count = 1;
  // MP4 keeps the codec's setup data in the file header, not in the packets. The flag has to be
  // set before the encoder is opened.
  if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(s.video, vc, nullptr) < 0) {
    error = "the MPEG-4 encoder does not open";
    return false;
  }
  // Copied after opening, since the encoder fills in its setup data only then.
  avcodec_parameters_from_context(s.vs->codecpar, s.video);
  s.vs->time_base = s.video->time_base;
  if (rate > 0) {
    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!ac) {
      error = "no AAC encoder";
      return false;
    }
    s.as = avformat_new_stream(s.fmt, nullptr);
    s.audio = avcodec_alloc_context3(ac);
    s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s.audio->sample_rate = rate;
    s.audio->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    s.audio->bit_rate = 128000;
    s.audio->time_base = AVRational{1, rate};
    if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(s.audio, ac, nullptr) < 0) {
      error = "the AAC encoder does not open";
      return false;
    }
    avcodec_parameters_from_context(s.as->codecpar, s.audio);
    s.as->time_base = s.audio->time_base;
    s.aframe = av_frame_alloc();
    s.aframe->format = AV_SAMPLE_FMT_FLTP;
    s.aframe->sample_rate = rate;
    av_channel_layout_copy(&s.aframe->ch_layout, &s.audio->ch_layout);
    s.aframe->nb_samples = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
    av_frame_get_buffer(s.aframe, 0);
  }
  if (avio_open(&s.fmt->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) {
    error = "cannot write " + file;
    return false;
  }
  if (avformat_write_header(s.fmt, nullptr) < 0) {
    error = "cannot write the header of " + file;
    return false;
  }
  s.vframe = av_frame_alloc();
  s.vframe->format = AV_PIX_FMT_YUV420P;
  s.vframe->width = w;
  s.vframe->height = h;
  av_frame_get_buffer(s.vframe, 0);
  s.pkt = av_packet_alloc();
  // Both sizes are the same: this only converts the colours from RGBA to YUV.
  s.sws = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                         nullptr, nullptr);
  return true;
}

// Expects rows from the top without padding, w * h * 4 bytes in all. A buffer that is too short is
// refused without setting failed, so later pictures can still be added.
bool ClipEncoder::addFrame(const std::vector<std::uint8_t>& rgba) {
  State& s = *s_;
  if (s.failed || rgba.size() < size_t(s.w) * s.h * 4) return false;
  av_frame_make_writable(s.vframe);
  const uint8_t* src[1] = {rgba.data()};
  int stride[1] = {s.w * 4};
  sws_scale(s.sws, src, stride, 0, s.h, s.vframe->data, s.vframe->linesize);
  // The time stamp is the picture's number in units of 1 / fps, so at 25 pictures a second number
  // 50 shows at 2 s.
  s.vframe->pts = s.nextPicture++;
  if (avcodec_send_frame(s.video, s.vframe) < 0 || !s.drain(s.video, s.vs)) s.failed = true;
  return !s.failed;
}

// frames counts left-right pairs, so stereo must hold twice as many values. The samples are
// copied, and the caller may reuse its buffer at once.
bool ClipEncoder::addSound(const float* stereo, size_t frames) {
  State& s = *s_;
  if (!s.audio || s.failed) return false;
  s.pending.insert(s.pending.end(), stereo, stereo + frames * 2);
  if (!s.encodeSound(false)) s.failed = true;
  return !s.failed;
}

// Sends the padded rest of the sound, then a null frame to each encoder, which makes it release
// the packets it held back. No input can follow.
bool ClipEncoder::finish(std::string& error) {
  State& s = *s_;
  bool ok = !s.failed;
  if (s.audio)
    ok = ok && s.encodeSound(true) && avcodec_send_frame(s.audio, nullptr) >= 0 &&
         s.drain(s.audio, s.as);
  ok = ok && avcodec_send_frame(s.video, nullptr) >= 0 && s.drain(s.video, s.vs);
  // The trailer call stands first so that it runs even after an error; the other order would skip
  // it.
  ok = av_write_trailer(s.fmt) >= 0 && ok;
  if (!ok) error = "encoding failed";
  return ok;
}

}  // namespace el::videos
