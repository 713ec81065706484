#pragma once
// "F8: Faltantes": lists the articles that have no picture of their own.
class Tflumaroc;

class MissingImagesCommand {
  public:
    explicit MissingImagesCommand(Tflumaroc& window) : window_(window) {}
    virtual ~MissingImagesCommand() = default;
    MissingImagesCommand(const MissingImagesCommand&) = delete;
    MissingImagesCommand& operator=(const MissingImagesCommand&) = delete;

    virtual void run();

  protected:
    Tflumaroc& window_;
};
