#pragma once
// "F8: Faltantes": lists the articles whose own picture column is empty.
class Tflumaroc;

class MissingImagesCommand {
  public:
    static constexpr const char* commandText =
        "select arti_cod, arti_des from articulo where arti_foto is null order by arti_cod";

    explicit MissingImagesCommand(Tflumaroc& window) : window_(window) {}
    virtual ~MissingImagesCommand() = default;
    MissingImagesCommand(const MissingImagesCommand&) = delete;
    MissingImagesCommand& operator=(const MissingImagesCommand&) = delete;

    virtual void run();

  protected:
    Tflumaroc& window_;
};
