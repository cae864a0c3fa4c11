/*
 * Decodes one video file with FFmpeg: pictures are pulled forward on demand and converted to RGBA,
 * while the sound track is decoded in one go to stereo float. open() comes first; it picks the
 * streams, measures the clip and decodes the first picture ahead. frameAt() then keeps two
 * pictures, the current one and the one after it, and seeks only for a jump back or far ahead.
 * sound() opens the file again with its own demuxer and decoder, so the picture position stays
 * put, but it measures from the start time open() found, which gives both tracks one time zero.
 */
#include "backends/desktop/FfmpegVideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace el::desktop {

namespace {

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

struct FormatDeleter {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Format = std::unique_ptr<AVFormatContext, FormatDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// The context goes into `out` as soon as it is open, so when the stream info cannot be read the
// caller's Format still closes it.
bool openInput(const std::string& file, Format& out, std::string& error) {
  AVFormatContext* f = nullptr;
  if (int r = avformat_open_input(&f, file.c_str(), nullptr, nullptr); r < 0) {
    error = avError(r);
    return false;
  }
  out.reset(f);
  if (int r = avformat_find_stream_info(f, nullptr); r < 0) {
    error = "its streams cannot be read (" + avError(r) + ")";
    return false;
  }
  return true;
}

bool openCodec(AVStream* s, int threads, Codec& out, std::string& error) {
  const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
  if (!codec) {
    error = std::string("no decoder for ") + avcodec_get_name(s->codecpar->codec_id);
    return false;
  }
  out.reset(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(out.get(), s->codecpar);
  out->thread_count = threads;
  // Packets are sent on with timestamps in the stream's own unit, so the decoder must be told that
  // unit.
  out->pkt_timebase = s->time_base;
  if (int r = avcodec_open2(out.get(), codec, nullptr); r < 0) {
    error = "its decoder cannot be opened (" + avError(r) + ")";
    return false;
  }
  return true;
}

// A stream's first timestamp in seconds, or 0 when it states none. A start_time of 9000 in units
// of 1/90000 gives 0.1.
double startOf(const AVStream* s) {
  return s->start_time == AV_NOPTS_VALUE ? 0.0 : double(s->start_time) * av_q2d(s->time_base);
}

class FfmpegVideoDecoder final : public VideoDecoder {
 public:
  explicit FfmpegVideoDecoder(int threads) : threads_(threads) {}
  // The scaler is a plain pointer and needs freeing by hand; the other FFmpeg objects go with
  // their unique_ptr members.
  ~FfmpegVideoDecoder() override { sws_freeContext(sws_); }

  bool open(const std::string& file, std::string& error) override {
    file_ = file;
    if (!openInput(file, fmt_, error)) return false;
    video_ = av_find_best_stream(fmt_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video_ < 0) {
      error = "it has no picture stream";
      return false;
    }
    AVStream* vs = fmt_->streams[video_];
    if (!openCodec(vs, threads_, codec_, error)) return false;
    info_.width = codec_->width;
    info_.height = codec_->height;
    if (info_.width <= 0 || info_.height <= 0) {
      error = "its pictures have no size";
      return false;
    }
    // A rate of 0 means unknown; frameAt() then reckons with 0.04 s a picture.
    AVRational fr = av_guess_frame_rate(fmt_.get(), vs, nullptr);
    info_.frameRate = fr.num > 0 ? av_q2d(fr) : 0;
    start_ = startOf(vs);
    // The longest of the durations stated by the picture stream, the container and the sound
    // stream wins, and 0 stays when none states one. Sound of 10 s that starts 0.5 s after the
    // pictures counts as 10.5.
    double len = 0;
    if (vs->duration != AV_NOPTS_VALUE) len = double(vs->duration) * av_q2d(vs->time_base);
    if (fmt_->duration != AV_NOPTS_VALUE)
      len = std::max(len, double(fmt_->duration) / AV_TIME_BASE - (start_ - startOf(vs)));
    int audio = av_find_best_stream(fmt_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    info_.hasSound = audio >= 0;
    if (audio >= 0) {
      AVStream* as = fmt_->streams[audio];
      if (as->duration != AV_NOPTS_VALUE)
        len = std::max(len, double(as->duration) * av_q2d(as->time_base) + startOf(as) - start_);
      as->discard = AVDISCARD_ALL;  // sound() reads it on its own
    }
    info_.length = len;
    cur_.reset(av_frame_alloc());
    next_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    // The first picture must decode, or the file is of no use.
    if (!decode(next_.get())) {
      error = "its first picture cannot be decoded";
      return false;
    }
    // The picture waits in next_ and hasCur_ is still false, so the first frameAt() takes it
    // whatever time is asked for.
    hasNext_ = true;
    return true;
  }

  const VideoStreamInfo& info() const override { return info_; }

  // True only when the picture for `t` differs from the one before the call; otherwise `rgba` and
  // `frameTime` are left untouched.
  bool frameAt(double t, std::vector<std::uint8_t>& rgba, double& frameTime) override {
    if (!codec_) return false;
    const double step = info_.frameRate > 0 ? 1.0 / info_.frameRate : 0.04;
    const bool had = hasCur_;
    const double before = curTime_;
    // Going back needs a seek, as decoding only runs forward. Ahead, up to 2 s are decoded
    // through: with the picture at 3.0 on screen, 4.5 decodes on and 5.5 seeks.
    if (hasCur_ && (t < curTime_ - 1e-6 || t > curTime_ + 2.0)) seekTo(t);
    bool changed = false;
    for (;;) {
      if (!hasNext_) {
        if (!decode(next_.get())) break;
        hasNext_ = true;
      }
      double nt = timeOf(next_.get());
      // A picture later than `t` stays in next_ for a later call. At 25 frames a second and t =
      // 0.05, the pictures at 0.00 and 0.04 are taken and the one at 0.08 waits. The slack of a
      // thousandth of a frame absorbs rounding.
      if (hasCur_ && nt > t + step * 1e-3) break;
      // The swap moves the picture without copying it; the old one is then released so that next_
      // is empty for decode().
      std::swap(cur_, next_);
      av_frame_unref(next_.get());
      hasNext_ = false;
      hasCur_ = true;
      curTime_ = nt;
      changed = true;
      if (nt > t) break;  // the first picture stands for any time before it
    }
    // A seek decodes again up to the picture that was on screen: that is no new picture.
    if (!changed || (had && std::abs(curTime_ - before) < 1e-9)) return false;
    // Conversion comes after the loop, so pictures that were only passed over cost no scaling.
    convert(rgba);
    frameTime = curTime_;
    return true;
  }

  bool sound(int rate, std::vector<float>& stereo, std::string& error) override {
    stereo.clear();
    Format f;
    if (!openInput(file_, f, error)) return false;
    int a = av_find_best_stream(f.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (a < 0) {
      error = "it has no sound stream";
      return false;
    }
    AVStream* as = f->streams[a];
    Codec c;
    if (!openCodec(as, threads_, c, error)) return false;
    for (unsigned i = 0; i < f->nb_streams; ++i)
      if (int(i) != a) f->streams[i]->discard = AVDISCARD_ALL;
    // Whatever layout, sample format and rate the decoder delivers, the output is interleaved
    // stereo float at `rate`.
    SwrContext* swr = nullptr;
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, rate, &c->ch_layout, c->sample_fmt,
                            c->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
      swr_free(&swr);
      error = "its sound cannot be converted";
      return false;
    }
    Packet pkt(av_packet_alloc());
    Frame fr(av_frame_alloc());
    bool first = true;
    // One packet may yield several frames or none, so everything that is ready is taken after each
    // packet.
    auto drain = [&]() {
      while (avcodec_receive_frame(c.get(), fr.get()) == 0) {
        if (first) {
          // Line the track up with the pictures: sample 0 is the clip's time 0.
          first = false;
          double at = fr->best_effort_timestamp == AV_NOPTS_VALUE
                          ? startOf(as)
                          : double(fr->best_effort_timestamp) * av_q2d(as->time_base);
          // Sound that starts 0.5 s after the pictures at 48000 Hz gives a pad of 24000, which is
          // 48000 zero floats in stereo. A negative pad means the sound starts earlier; that many
          // samples are cut off the front once all is decoded.
          long pad = std::lround((at - start_) * rate);
          if (pad > 0) stereo.resize(size_t(pad) * 2, 0.0f);
          if (pad < 0) skip_ = size_t(-pad);
        }
        // This is an upper bound that counts samples still held in the resampler. The buffer grows
        // to it and shrinks to the real count afterwards; a failed conversion adds nothing.
        int outMax = swr_get_out_samples(swr, fr->nb_samples);
        size_t base = stereo.size();
        stereo.resize(base + size_t(outMax) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(stereo.data() + base)};
        int got = swr_convert(swr, out, outMax, const_cast<const uint8_t**>(fr->extended_data),
                              fr->nb_samples);
        stereo.resize(base + size_t(std::max(got, 0)) * 2);
        av_frame_unref(fr.get());
      }
    };
    while (av_read_frame(f.get(), pkt.get()) >= 0) {
      if (pkt->stream_index == a && avcodec_send_packet(c.get(), pkt.get()) >= 0) drain();
      av_packet_unref(pkt.get());
    }
    // An empty packet tells the decoder that the input has ended, so it hands out the frames it
    // still holds.
    avcodec_send_packet(c.get(), nullptr);
    drain();
    swr_free(&swr);
    if (skip_ > 0)
      stereo.erase(stereo.begin(), stereo.begin() + long(std::min(skip_ * 2, stereo.size())));
    skip_ = 0;
    return true;
  }

 private:
  // Clip time in seconds, with 0 at the stream's start. A picture without a timestamp takes the
  // time of the current one.
  double timeOf(const AVFrame* f) const {
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return curTime_;
    return double(pts) * av_q2d(fmt_->streams[video_]->time_base) - start_;
  }

  // Asks the decoder for a picture first and feeds it a packet only when it wants more input. At
  // the end of the file an empty packet is sent once, and the loop goes on to collect the delayed
  // pictures until the decoder reports its end.
  bool decode(AVFrame* out) {
    for (;;) {
      int r = avcodec_receive_frame(codec_.get(), out);
      if (r == 0) return true;
      if (r != AVERROR(EAGAIN)) return false;  // the end, or a broken stream
      if (flushed_) return false;
      r = av_read_frame(fmt_.get(), packet_.get());
      if (r < 0) {
        avcodec_send_packet(codec_.get(), nullptr);
        flushed_ = true;
        continue;
      }
      if (packet_->stream_index == video_) avcodec_send_packet(codec_.get(), packet_.get());
      av_packet_unref(packet_.get());
    }
  }

  // Lands on a key frame at or before `t`, from where frameAt() decodes forward to the wanted
  // picture. With a start of 0.1 s and units of 1/90000, t = 2 becomes 189000.
  void seekTo(double t) {
    AVStream* vs = fmt_->streams[video_];
    int64_t ts = int64_t((t + start_) / av_q2d(vs->time_base));
    av_seek_frame(fmt_.get(), video_, ts, AVSEEK_FLAG_BACKWARD);
    // The decoder still holds pictures from the old position and may already be in its end state;
    // flushing clears both, so packets can be sent again.
    avcodec_flush_buffers(codec_.get());
    flushed_ = false;
    // With hasCur_ false, frameAt() accepts the first picture after the seek even if it lies well
    // before `t`.
    hasCur_ = hasNext_ = false;
    av_frame_unref(next_.get());
  }

  void convert(std::vector<std::uint8_t>& rgba) {
    const AVFrame* f = cur_.get();
    // The scaler is reused while size and format stay the same and is replaced when they change. A
    // picture that changes size in mid-stream is still scaled to the size in info_.
    sws_ = sws_getCachedContext(sws_, f->width, f->height, AVPixelFormat(f->format), info_.width,
                                info_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                nullptr);
    rgba.resize(size_t(info_.width) * size_t(info_.height) * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {info_.width * 4, 0, 0, 0};
    if (sws_) sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, stride);
  }

  int threads_;
  std::string file_;
  Format fmt_;
  Codec codec_;
  Frame cur_, next_;
  Packet packet_;
  SwsContext* sws_ = nullptr;
  VideoStreamInfo info_;
  int video_ = -1;
  double start_ = 0, curTime_ = 0;
  // hasNext_ means next_ holds a decoded picture not yet taken; flushed_ means the decoder was
  // told of the end, and only a seek clears it.
  bool hasCur_ = false, hasNext_ = false, flushed_ = false;
  size_t skip_ = 0;
};

}  // namespace

// The log level is global to FFmpeg, so it applies to the whole process and not just to this
// decoder.
std::unique_ptr<VideoDecoder> makeFfmpegVideoDecoder(int threads) {
  // The reasons FFmpeg would print go into our own log line instead (VideoPlayer::prepare).
  av_log_set_level(AV_LOG_FATAL);
  return std::make_unique<FfmpegVideoDecoder>(threads);
}

}  // namespace el::desktop
